# The firmware library cross-built for small machines when their compilers
# are installed (gcc-arm-none-eabi with libnewlib-arm-none-eabi, gcc-avr with
# avr-libc), in C99 with every warning an error: for a Cortex-M0 and for an
# ATmega328P (-Wconversion too), into VFONTX_CROSS_DIR, where the tests and the benchmark take
# their code sizes from.
find_program(ARM_GCC arm-none-eabi-gcc)
find_program(ARM_NM arm-none-eabi-nm)
find_program(ARM_SIZE arm-none-eabi-size)
find_program(AVR_GCC avr-gcc)
find_program(AVR_SIZE avr-size)
find_program(AVR_NM avr-nm)
set(VFONTX_CROSS_DIR ${CMAKE_BINARY_DIR}/vfontx-cross)
file(MAKE_DIRECTORY ${VFONTX_CROSS_DIR})
set(vfontx_source ${PROJECT_SOURCE_DIR}/firmware/vfontx.c)
set(vfontx_strict -std=c99 -Wall -Wextra -pedantic -Wconversion -Werror)
set(vfontx_cross_outputs)
if(ARM_GCC AND ARM_NM AND ARM_SIZE)
  add_custom_command(
    OUTPUT ${VFONTX_CROSS_DIR}/vfontx-cortex-m0.o
    COMMAND ${ARM_GCC} -mcpu=cortex-m0 -mthumb -Os -ffunction-sections -fdata-sections ${vfontx_strict}
            -c ${vfontx_source} -o ${VFONTX_CROSS_DIR}/vfontx-cortex-m0.o
    DEPENDS ${vfontx_source} ${PROJECT_SOURCE_DIR}/firmware/vfontx.h
    VERBATIM)
  list(APPEND vfontx_cross_outputs ${VFONTX_CROSS_DIR}/vfontx-cortex-m0.o)
endif()
if(AVR_GCC AND AVR_SIZE)
  add_custom_command(
    OUTPUT ${VFONTX_CROSS_DIR}/vfontx-avr.o
    COMMAND ${AVR_GCC} -mmcu=atmega328p -Os -ffunction-sections -fdata-sections ${vfontx_strict}
            -c ${vfontx_source} -o ${VFONTX_CROSS_DIR}/vfontx-avr.o
    DEPENDS ${vfontx_source} ${PROJECT_SOURCE_DIR}/firmware/vfontx.h
    VERBATIM)
  list(APPEND vfontx_cross_outputs ${VFONTX_CROSS_DIR}/vfontx-avr.o)
endif()
add_custom_target(vfontx_cross ALL DEPENDS ${vfontx_cross_outputs})
