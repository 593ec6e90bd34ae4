/* The AVR side of sim.h, for simavr's ATmega2560: the console is simavr's
 * console register (GPIOR0, named to simavr in the .mmcu section, which the
 * link places at 0x910000 where simavr looks for it), a line ending at a
 * '\r'; the clock is Timer 1 at the CPU clock with its overflows counted;
 * the end is cli and sleep, at which simavr stops ("sleeping with
 * interrupts off"). */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

#include "avr_mcu_section.h"
#include "sim.h"

/* $Header: firmware/sim/sim_avr.c 2.1 $
 * $Revision: 2.1 $ */

/* simavr reads the tags up to the one that ends them, which AVR_MCU puts
 * last: the console's comes first (the unit is compiled with
 * -fno-toplevel-reorder, which keeps them in this order). */
AVR_MCU_SIMAVR_CONSOLE(&GPIOR0);
AVR_MCU(16000000, "atmega2560");

static volatile uint16_t overflows;

ISR(TIMER1_OVF_vect) { ++overflows; }

void sim_start(void) {
  TCCR1A = 0;
  TCCR1B = _BV(CS10); /* normal mode, no prescaler */
  TCNT1 = 0;
  TIFR1 = _BV(TOV1);
  TIMSK1 = _BV(TOIE1);
  sei();
}

void sim_put(const char *text) {
  for (; *text != '\0'; ++text) GPIOR0 = *text == '\n' ? '\r' : *text;
}

uint32_t sim_clock(void) {
  uint8_t state = SREG;
  uint16_t low, high;
  cli();
  low = TCNT1;
  high = overflows;
  /* An overflow not yet counted: the count wrapped before it was read. */
  if ((TIFR1 & _BV(TOV1)) != 0 && low < 0x8000u) ++high;
  SREG = state;
  return (uint32_t)high << 16 | low;
}

void sim_end(int status) {
  (void)status;
  cli();
  sleep_enable();
  for (;;) sleep_cpu();
}
