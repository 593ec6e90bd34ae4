// The little of an Arduino core that the sketches of firmware/examples use,
// for running them on the host, where no core serves: PROGMEM and memcpy_P
// (flash is memory here), and Serial's print and println, whose bytes go to
// standard output as a board's UART sends them ("\r\n" ending a line).
// host_main.cpp defines them and runs setup() and loop() once.
// $Header: firmware/tests/packaging/host/Arduino.h 3.0 $
// $Revision: 3.0 $
#ifndef ARDUINO_H_
#define ARDUINO_H_

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define PROGMEM
#define memcpy_P memcpy

struct SerialPort {
  void begin(unsigned long baud);
  void print(const char *text);
  void print(char character);
  void print(int number);
  void println(const char *text);
  void println(int number);
  void println();
};
extern SerialPort Serial;

void setup();
void loop();

#endif  // ARDUINO_H_
