#!/bin/sh
# Makes a FONTX2 file (or any file) an AVR object in flash after the code:
# the section .text.fonts, which the ATmega2560's linker script (avr6.x)
# places with every .text.* section, and the symbols _binary_NAME_start and
# _binary_NAME_end (NAME the file's name, '.' made '_'). The section is
# padded to an even size, or code the linker places after it (libgcc's
# sections ask no alignment) would start at an odd address, where no call
# reaches. Run it in the file's folder, so that NAME has no path.
#
#   fnt_object.sh AVR-OBJCOPY FILE OBJECT
#
# $Header: firmware/sim/fnt_object.sh 2.1 $
# $Revision: 2.1 $
set -eu
objcopy=$1 file=$2 object=$3
size=$(wc -c <"$file")
exec "$objcopy" -I binary -O elf32-avr -B avr:6 --rename-section .data=.text.fonts \
  --pad-to=$(((size + 1) / 2 * 2)) "$file" "$object"
