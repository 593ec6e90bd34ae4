# The firmware library cross-built for small machines when their compilers
# are installed (gcc-arm-none-eabi with libnewlib-arm-none-eabi, gcc-avr with
# avr-libc), in C99 with every warning an error: for a Cortex-M0 and for an
# ATmega328P, into FONTX_CROSS_DIR, where the tests and the benchmark take
# their code sizes from.
find_program(ARM_GCC arm-none-eabi-gcc)
find_program(ARM_NM arm-none-eabi-nm)
find_program(ARM_SIZE arm-none-eabi-size)
find_program(AVR_GCC avr-gcc)
find_program(AVR_SIZE avr-size)
find_program(AVR_NM avr-nm)
set(FONTX_CROSS_DIR ${CMAKE_BINARY_DIR}/fontx-cross)
file(MAKE_DIRECTORY ${FONTX_CROSS_DIR})
set(fontx_source ${PROJECT_SOURCE_DIR}/firmware/fontx.c)
set(fontx_strict -std=c99 -Wall -Wextra -pedantic -Werror)
set(fontx_cross_outputs)
if(ARM_GCC AND ARM_NM AND ARM_SIZE)
  add_custom_command(
    OUTPUT ${FONTX_CROSS_DIR}/fontx-cortex-m0.o
    COMMAND ${ARM_GCC} -mcpu=cortex-m0 -mthumb -Os -ffunction-sections ${fontx_strict}
            -c ${fontx_source} -o ${FONTX_CROSS_DIR}/fontx-cortex-m0.o
    DEPENDS ${fontx_source} ${PROJECT_SOURCE_DIR}/firmware/fontx.h
    VERBATIM)
  list(APPEND fontx_cross_outputs ${FONTX_CROSS_DIR}/fontx-cortex-m0.o)
endif()
if(AVR_GCC AND AVR_SIZE)
  add_custom_command(
    OUTPUT ${FONTX_CROSS_DIR}/fontx-avr.o
    COMMAND ${AVR_GCC} -mmcu=atmega328p -Os -ffunction-sections ${fontx_strict}
            -c ${fontx_source} -o ${FONTX_CROSS_DIR}/fontx-avr.o
    DEPENDS ${fontx_source} ${PROJECT_SOURCE_DIR}/firmware/fontx.h
    VERBATIM)
  list(APPEND fontx_cross_outputs ${FONTX_CROSS_DIR}/fontx-avr.o)
endif()
add_custom_target(fontx_cross ALL DEPENDS ${fontx_cross_outputs})
