// main() and Serial for the sketches compiled against the Arduino.h of this
// folder: setup() once and loop() for ever, as the core runs them, and every
// character of Serial to UDR0 (the first USART's data register).
// $Header: firmware/tests/packaging/arduino_main.cpp 2.1 $
// $Revision: 2.1 $
#include <avr/io.h>

#include "Arduino.h"

SerialPort Serial;

void SerialPort::begin(unsigned long baud) { (void)baud; }
void SerialPort::print(const char *text) { while (*text) print(*text++); }
void SerialPort::print(char character) { UDR0 = (uint8_t)character; }
void SerialPort::print(int number) {
  char digits[7];
  unsigned magnitude = number < 0 ? 0u - (unsigned)number : (unsigned)number;
  int length = 0;
  do digits[length++] = (char)('0' + magnitude % 10); while (magnitude /= 10);
  if (number < 0) print('-');
  while (length) print(digits[--length]);
}
void SerialPort::println(int number) { print(number); println(); }
void SerialPort::println() { print('\r'); print('\n'); }

int main() {
  setup();
  for (;;) loop();
}
