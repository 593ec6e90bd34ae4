/* The simulated machines' side of the on-device programs: a console that
 * reaches the host (ARM semihosting on qemu's micro:bit, simavr's console
 * register on the ATmega2560), a clock, and the end of the run.
 *
 * A program prints its results a line at a time and ends with sim_end();
 * run_sim.sh takes the lines from the simulator and judges them, so what a
 * program prints is its result, whatever status the simulator exits with. */
#ifndef VFX_SIM_H_
#define VFX_SIM_H_

#include <stddef.h>
#include <stdint.h>

/* $Header: firmware/sim/sim.h 2.1 $
 * $Revision: 2.1 $ */

/* Instructions (Cortex-M0) or cycles (AVR) of SIM_CLOCK_DEN ticks of
 * sim_clock() are SIM_CLOCK_NUM: under qemu -icount shift=0 an instruction
 * takes 1 ns, and TIMER0 ticks at 16 MHz; simavr counts the AVR's cycles,
 * and Timer 1 runs at the CPU clock. */
#ifdef __AVR__
#define SIM_CLOCK_NUM 1u
#define SIM_CLOCK_DEN 1u
#define SIM_CLOCK_UNIT "cycles"
#else
#define SIM_CLOCK_NUM 125u
#define SIM_CLOCK_DEN 2u
#define SIM_CLOCK_UNIT "instructions"
#endif

/** Sets up the console and the clock; the first call of every program. */
void sim_start(void);

/** Prints `text`; a '\n' ends a line. */
void sim_put(const char *text);

/** Prints `value` in decimal, and in eight hexadecimal digits. */
void sim_put_u32(uint32_t value);
void sim_put_hex(uint32_t value);

/** The ticks since sim_start(), 32 bits that wrap. */
uint32_t sim_clock(void);

/** The read callback of fonts and maps in flash: `address` a far address
 *  on the AVR (memcpy_PF), a plain one on the Cortex-M0; always 0. */
int sim_read_flash(void *context, uint32_t address, void *buffer, size_t length);

/** Ends the program: qemu exits with `status`, simavr stops (status 0). */
void sim_end(int status);

#endif /* VFX_SIM_H_ */
