#!/bin/sh
# Runs a program on a simulated device and judges what it printed, not the
# simulator's status alone (simavr exits 0 however the program ends).
#
#   run_sim.sh qemu QEMU ELF [COMMAND...]     qemu's micro:bit, the output by
#                                             ARM semihosting (on qemu's
#                                             stderr), the program's status
#                                             as qemu's
#   run_sim.sh simavr SIMAVR ELF [COMMAND...] simavr's ATmega2560, the output
#                                             by its console register
#
# With COMMAND, its output (run on the host) must be the program's, line for
# line; without it, the program's last line must be "ok". A program that
# runs over 60 seconds fails.
set -u
kind=$1 simulator=$2 program=$3
shift 3
out=$(mktemp) log=$(mktemp) expected=$(mktemp)
trap 'rm -f "$out" "$log" "$expected"' EXIT
case $kind in
qemu)
  # qemu writes the semihosting output on stderr (and nothing else to
  # stdout, with no serial port or monitor): a message of its own would
  # show among the lines too.
  timeout 60 "$simulator" -M microbit -nographic -monitor none -serial none \
    -semihosting-config enable=on,target=native -icount shift=0 -kernel "$program" \
    </dev/null >"$out" 2>&1
  status=$?
  : >"$log"
  ;;
simavr)
  # simavr prints each line of the console as "O:" and the line, on stderr.
  timeout 60 "$simulator" -m atmega2560 "$program" </dev/null >"$log" 2>&1
  status=$?
  sed -n 's/^O://p' "$log" >"$out"
  ;;
*)
  echo "usage: run_sim.sh qemu|simavr SIMULATOR PROGRAM [COMMAND...]"
  exit 2
  ;;
esac
cat "$out"
if [ "$status" -ne 0 ]; then
  echo "FAIL: $kind ended with status $status"
  cat "$log"
  exit 1
fi
if [ $# -gt 0 ]; then
  "$@" >"$expected" || { echo "FAIL: the host's command failed: $*"; exit 1; }
  if ! diff "$expected" "$out" >"$log"; then
    echo "FAIL: the device's lines (>) differ from the host's (<):"
    cat "$log"
    exit 1
  fi
  echo "the same as the host's $(wc -l <"$expected") lines"
  exit 0
fi
[ "$(tail -n 1 "$out")" = ok ] || { echo "FAIL: the program did not end with \"ok\""; exit 1; }
