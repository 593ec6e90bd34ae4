// Serial for the sketches run on the host (host/Arduino.h): each byte to
// standard output; setup() once, then loop() once, where a board would
// run it for ever.
// $Header: firmware/tests/packaging/host/host_main.cpp 3.0 $
// $Revision: 3.0 $
#include <cstdio>

#include "Arduino.h"

SerialPort Serial;

void SerialPort::begin(unsigned long baud) { (void)baud; }
void SerialPort::print(const char *text) { std::fputs(text, stdout); }
void SerialPort::print(char character) { std::putchar(character); }
void SerialPort::print(int number) { std::printf("%d", number); }
void SerialPort::println(const char *text) { print(text); println(); }
void SerialPort::println(int number) { print(number); println(); }
void SerialPort::println() { print("\r\n"); }

int main() {
  setup();
  loop();
  return 0;
}
