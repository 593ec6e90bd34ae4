/* Numbers on the console of sim.h, in decimal and hexadecimal, and flash
 * read for the library's callback. */
#include "sim.h"

#include <string.h>
#ifdef __AVR__
#include <avr/pgmspace.h>
#endif

/* $Header: firmware/sim/sim_print.c 2.1 $
 * $Revision: 2.1 $ */

void sim_put_u32(uint32_t value) {
  char digits[11];
  unsigned at = sizeof digits - 1;
  digits[at] = '\0';
  do {
    digits[--at] = (char)('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  sim_put(digits + at);
}

void sim_put_hex(uint32_t value) {
  char digits[9];
  unsigned i;
  for (i = 0; i < 8; ++i) digits[i] = "0123456789abcdef"[value >> (28 - 4 * i) & 0xFu];
  digits[8] = '\0';
  sim_put(digits);
}

int sim_read_flash(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
#ifdef __AVR__
  memcpy_PF(buffer, address, length);
#else
  memcpy(buffer, (const void *)(uintptr_t)address, length);
#endif
  return 0;
}
