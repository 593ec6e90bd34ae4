#!/usr/bin/env python3
# The arrays of the HalfWidthText and WrappedText sketches, which each
# sketch folder holds so that it builds as it is: the 6 x 12 test font of the firmware tests and its
# map, as vindrel-conv makes them in C, under a comment that says how they
# were made (and, in the headers, PROGMEM for the C files of a sketch).
#
#   sketch_arrays.py VINDREL_CONV HALF12.FNT SKETCH_DIR...          checks them
#   sketch_arrays.py VINDREL_CONV HALF12.FNT SKETCH_DIR... --write  makes them
#
# The check fails, naming the file, when what is there is not what the
# converter makes now: then make them again with --write.
#
# $Header: firmware/tests/packaging/sketch_arrays.py 2.1 $
# $Revision: 2.1 $
import os
import subprocess
import sys
import tempfile

RUNS = {
    "half_font": ["--attribute", "PROGMEM", "--header"],
    "half_map": ["--map", "--attribute", "PROGMEM", "--header"],
}

# Keyword strings put together, so that this file's own keywords stay its own.
DOLLAR = "$"

# The C files of a sketch are compiled without Arduino.h: PROGMEM from
# avr-libc on an AVR, and nothing elsewhere.
PROGMEM = """#if defined(__AVR__)
#include <avr/pgmspace.h>
#endif
#ifndef PROGMEM
#define PROGMEM
#endif
"""


def make_preamble(sketch, name, options, file_name, header):
    text = (
        f"/* {file_name} of the {sketch} sketch, made by the firmware tests'\n"
        f" * make_fixtures (HALF12.FNT, the 6 x 12 test font) and\n"
        f" *   vindrel-conv {' '.join(options)} HALF12.FNT {name}.c\n"
        f" * and firmware/tests/packaging/sketch_arrays.py --write, which puts\n"
        f" * this comment on it.\n"
        f" * {DOLLAR}Header: firmware/examples/{sketch}/{file_name} 2.1 {DOLLAR}\n"
        f" * {DOLLAR}Revision: 2.1 {DOLLAR} */\n")
    return text + PROGMEM if header else text


def make_arrays(conv, font, sketch):
    arrays = {}
    with tempfile.TemporaryDirectory() as work:
        for name, options in RUNS.items():
            run = subprocess.run([os.path.abspath(conv), *options, os.path.abspath(font), name + ".c"], cwd=work,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"vindrel-conv {' '.join(options)} failed: {run.stderr.strip()}")
            for suffix in (".c", ".h"):
                file_name = name + suffix
                with open(os.path.join(work, file_name), "rb") as made:
                    arrays[file_name] = (make_preamble(sketch, name, options, file_name, suffix == ".h")
                                         .encode() + made.read())
    return arrays


def main():
    write = len(sys.argv) > 4 and sys.argv[-1] == "--write"
    sketches = sys.argv[3:-1] if write else sys.argv[3:]
    if len(sys.argv) < 4 or not sketches:
        sys.exit("usage: sketch_arrays.py VINDREL_CONV HALF12.FNT SKETCH_DIR... [--write]")
    conv, font = sys.argv[1:3]
    faults = []
    for sketch in sketches:
        made_arrays = make_arrays(conv, font, os.path.basename(os.path.normpath(sketch)))
        for file_name, made in made_arrays.items():
            path = os.path.join(sketch, file_name)
            if write:
                with open(path, "wb") as out:
                    out.write(made)
                continue
            try:
                with open(path, "rb") as held:
                    there = held.read()
            except OSError as error:
                faults.append(f"{path}: cannot be read ({error.strerror})")
                continue
            if there != made:
                faults.append(f"{path}: is not what vindrel-conv makes now from HALF12.FNT "
                              f"(make it again with sketch_arrays.py --write)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
