/* The Cortex-M0 side of sim.h, for qemu's micro:bit (an nRF51: 256 KiB of
 * flash at 0, 16 KiB of RAM at 0x20000000): the vector table and the reset
 * code that m0.ld places, ARM semihosting for the console and the exit, and
 * the nRF51's TIMER0 for the clock. No C library start-up: reset copies
 * .data, clears .bss and calls main(). */
#include <stdint.h>

#include "sim.h"

/* $Header: firmware/sim/sim_m0.c 2.1 $
 * $Revision: 2.1 $ */

/* From m0.ld. */
extern uint32_t __data_load[], __data_start[], __data_end[], __bss_start[], __bss_end[];
extern uint32_t __stack_top[];

int main(void);

#define SYS_WRITEC 0x03
#define SYS_WRITE0 0x04
#define SYS_EXIT_EXTENDED 0x20
#define ADP_STOPPED_APPLICATION_EXIT 0x20026u

/* TIMER0: tasks, mode, bit mode, prescaler and the capture register 0. */
#define TIMER0(offset) (*(volatile uint32_t *)(0x40008000u + (offset)))
#define TIMER_START 0x000
#define TIMER_CLEAR 0x00C
#define TIMER_CAPTURE0 0x040
#define TIMER_MODE 0x504
#define TIMER_BITMODE 0x508
#define TIMER_PRESCALER 0x510
#define TIMER_CC0 0x540

static int call_host(int operation, const void *argument) {
  register int r0 __asm__("r0") = operation;
  register const void *r1 __asm__("r1") = argument;
  __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

void sim_start(void) {
  TIMER0(TIMER_MODE) = 0;      /* a timer, */
  TIMER0(TIMER_BITMODE) = 3;   /* of 32 bits, */
  TIMER0(TIMER_PRESCALER) = 0; /* at 16 MHz */
  TIMER0(TIMER_CLEAR) = 1;
  TIMER0(TIMER_START) = 1;
}

void sim_put(const char *text) { call_host(SYS_WRITE0, text); }

uint32_t sim_clock(void) {
  TIMER0(TIMER_CAPTURE0) = 1;
  return TIMER0(TIMER_CC0);
}

void sim_end(int status) {
  uint32_t block[2];
  block[0] = ADP_STOPPED_APPLICATION_EXIT;
  block[1] = (uint32_t)status;
  call_host(SYS_EXIT_EXTENDED, block);
  for (;;) {
  }
}

static void reset(void) {
  uint32_t *from = __data_load, *to = __data_start;
  while (to < __data_end) *to++ = *from++;
  for (to = __bss_start; to < __bss_end;) *to++ = 0;
  sim_end(main());
}

static void fault(void) {
  call_host(SYS_WRITE0, "FAIL: a fault\n");
  sim_end(3);
}

/* The vector table: the initial stack pointer, then reset, NMI and the hard
 * fault. */
struct vector_table {
  uint32_t *stack;
  void (*handlers[3])(void);
};

__attribute__((section(".vectors"), used)) static const struct vector_table vectors = {
    __stack_top, {reset, fault, fault}};
