// The little of the Arduino core's Arduino.h that the sketches of
// firmware/examples use, for compiling them for an AVR without the core:
// memcpy_P and PROGMEM (avr-libc's, as the core's header gives them), and
// Serial's begin, print and println. arduino_main.cpp defines them.
// $Header: firmware/tests/packaging/Arduino.h 2.1 $
// $Revision: 2.1 $
#ifndef ARDUINO_H_
#define ARDUINO_H_

#include <avr/pgmspace.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

struct SerialPort {
  void begin(unsigned long baud);
  void print(const char *text);
  void print(char character);
  void print(int number);
  void println(int number);
  void println();
};
extern SerialPort Serial;

void setup();
void loop();

#endif  // ARDUINO_H_
