#!/bin/sh
# Checks the library as cross-built for small machines against its goals;
# exits 77 (skipped) when the build found no cross compiler.
#
#   cross_size.sh m0 NM OBJECT   reader, UTF-8 and map lookup (all but the text
#                                functions and vfx_strerror's texts) in less
#                                than 2048 bytes of code
#   cross_size.sh avr SIZE ELF   the program fits an ATmega328P's 32 KiB of
#                                flash, and its RAM holds no font or map:
#                                .data and .bss below 256 bytes
set -eu
kind=$1 tool=$2 file=$3
[ "$tool" != "" ] && [ -f "$file" ] || { echo "no cross compiler found: $kind not built"; exit 77; }
case $kind in
m0)
  # nm -S: address, size (hexadecimal), type, name.
  sizes=$("$tool" -S --size-sort "$file")
  echo "$sizes"
  core=0 text=0 messages=0
  while read -r address size type name; do
    case $name in
    *text* | *draw*) text=$((text + 0x$size)) ;;
    *strerror* | MESSAGE*) messages=$((messages + 0x$size)) ;;
    *) core=$((core + 0x$size)) ;;
    esac
  done <<END
$sizes
END
  echo "reader, UTF-8 and map lookup: $core bytes; text drawing: $text bytes; vfx_strerror: $messages bytes"
  [ "$core" -gt 0 ] && [ "$core" -lt 2048 ]
  ;;
avr)
  "$tool" -A "$file"
  flash=$("$tool" -A "$file" | awk '$1 == ".text" || $1 == ".data" { n += $2 } END { print n }')
  ram=$("$tool" -A "$file" | awk '$1 == ".data" || $1 == ".bss" { n += $2 } END { print n }')
  echo "flash: $flash bytes, RAM: $ram bytes"
  [ "$flash" -le 32768 ] && [ "$ram" -lt 256 ]
  ;;
*)
  echo "usage: cross_size.sh m0|avr TOOL FILE"
  exit 2
  ;;
esac
