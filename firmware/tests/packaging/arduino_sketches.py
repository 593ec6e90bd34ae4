#!/usr/bin/env python3
# Builds every sketch of firmware/examples (examples/NAME/NAME.ino) with
# Debian's Arduino core for AVR (arduino-core-avr) and arduino-builder, as
# the Arduino IDE does, for the Uno and the Mega, at the IDE's "All"
# warnings; runs each Uno build on simavr and checks what it prints on
# Serial against the same sketch run on the host (host/Arduino.h, where no
# core serves).
#
#   arduino_sketches.py ARDUINO_BUILDER SIMAVR CC CXX FIRMWARE_DIR OUTPUT_DIR
#
# A sketch fails when it does not build, when the build warns of a line of
# the library or of the sketch (on the host, at -Wconversion too), when its
# rows on simavr differ from the host's, or when it does not end with a
# line "ok" within 60 seconds.
#
# $Header: firmware/tests/packaging/arduino_sketches.py 3.0 $
# $Revision: 3.0 $
import os
import re
import select
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BOARDS = {"uno": ("arduino:avr:uno", "atmega328p"),
          "mega": ("arduino:avr:mega:cpu=atmega2560", "atmega2560")}
# Debian's avr-gcc 5.4 gives C++ no DECIMAL_DIG, which the core's WString.cpp
# sizes buffers with: the compiler's own value, as GCC 6 on gives it.
CORE_FLAGS = "compiler.cpp.extra_flags=-DDECIMAL_DIG=__DECIMAL_DIG__"
ESCAPE = re.compile(r"\x1b\[[0-9;]*m")

failures = []


def build(builder, sketch_file, libraries, board, build_dir):
    os.makedirs(build_dir, exist_ok=True)
    command = [builder, "-compile", "-hardware", "/usr/share/arduino/hardware", "-hardware",
               "/usr/share/arduino-builder", "-tools", "/usr/bin", "-libraries", libraries,
               "-fqbn", BOARDS[board][0], "-build-path", build_dir, "-warnings", "all",
               "-prefs", CORE_FLAGS, sketch_file]
    result = subprocess.run(command, capture_output=True, text=True)
    output = result.stdout + result.stderr
    name = os.path.basename(sketch_file)
    if result.returncode != 0:
        failures.append(f"{name} for the {board}: does not build:\n{output}")
        return None
    # Warnings of the library's files or the sketch's, not the core's.
    ours = [line for line in output.splitlines()
            if "warning:" in line and (os.sep + "vfontx" + os.sep in line or name in line)]
    if ours:
        failures.append(f"{name} for the {board}: warns:\n" + "\n".join(ours))
    sizes = [line for line in output.splitlines() if line.startswith(("Sketch uses", "Global"))]
    print(f"{name} for the {board} ({BOARDS[board][0]}): built\n  " + "\n  ".join(sizes))
    return os.path.join(build_dir, name + ".elf")


def host_rows(cc, cxx, folder, firmware, build_dir):
    """The lines the sketch prints on the host, "\r\n" taken off."""
    os.makedirs(build_dir, exist_ok=True)
    sketch = os.path.basename(folder)
    host = os.path.join(HERE, "host")
    includes = ["-I" + host, "-I" + folder, "-I" + firmware]
    units = [(cxx, ["-std=gnu++11", "-x", "c++", "-include", "Arduino.h"],
              os.path.join(folder, sketch + ".ino")),
             (cxx, ["-std=gnu++11"], os.path.join(host, "host_main.cpp")),
             (cc, ["-std=c99"], os.path.join(firmware, "vfontx.c"))]
    units += [(cc, ["-std=c99"], os.path.join(folder, entry))
              for entry in sorted(os.listdir(folder)) if entry.endswith(".c")]
    objects = []
    for compiler, flags, source in units:
        target = os.path.join(build_dir, os.path.basename(source) + ".o")
        result = subprocess.run([compiler, *flags, "-Wall", "-Wextra", "-Wconversion", "-Werror", *includes,
                                 "-c", source, "-o", target], capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"{source}: does not build for the host:\n{result.stderr}")
            return None
        objects.append(target)
    program = os.path.join(build_dir, sketch)
    result = subprocess.run([cxx, *objects, "-o", program], capture_output=True, text=True)
    if result.returncode != 0:
        failures.append(f"{sketch}: does not link for the host:\n{result.stderr}")
        return None
    result = subprocess.run([program], capture_output=True, timeout=60)
    return result.stdout.decode("latin-1").split("\r\n")[:-1]


def simavr_rows(simavr, elf, mcu):
    """The lines of the sketch's UART under simavr up to "ok", as simavr
    shows them: in colour, with '.' for the line's "\r\n"."""
    process = subprocess.Popen([simavr, "-m", mcu, "-f", "16000000", elf],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    rows, pending, deadline = [], b"", time.monotonic() + 60
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([process.stderr], [], [], 1)
            if not ready:
                continue
            chunk = os.read(process.stderr.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                line = ESCAPE.sub("", line.decode("latin-1"))
                if not line.endswith(".."):
                    continue  # simavr's own lines, which carry no "\r\n"
                rows.append(line[:-2])
                if rows[-1] == "ok" or rows[-1].startswith("vfontx:"):
                    return rows
    finally:
        process.kill()
        process.wait()
    failures.append(f"{elf}: no line \"ok\" within 60 seconds on simavr")
    return rows


def main():
    if len(sys.argv) != 7:
        sys.exit("usage: arduino_sketches.py ARDUINO_BUILDER SIMAVR CC CXX FIRMWARE_DIR OUTPUT_DIR")
    builder, simavr, cc, cxx, firmware, output = sys.argv[1:]
    firmware = os.path.abspath(firmware)
    examples = os.path.join(firmware, "examples")
    sketches = sorted(entry for entry in os.listdir(examples)
                      if os.path.isfile(os.path.join(examples, entry, entry + ".ino")))
    if not sketches:
        sys.exit(f"{examples}: holds no sketch NAME/NAME.ino")
    # The library as the IDE finds it: a folder of its name in a libraries folder.
    libraries = os.path.join(output, "libraries")
    shutil.rmtree(libraries, ignore_errors=True)
    os.makedirs(libraries)
    os.symlink(firmware, os.path.join(libraries, "vfontx"))
    for sketch in sketches:
        folder = os.path.join(examples, sketch)
        elves = {board: build(builder, os.path.join(folder, sketch + ".ino"), libraries, board,
                              os.path.join(output, sketch + "-" + board))
                 for board in BOARDS}
        if elves["uno"] is None:
            continue
        expected = host_rows(cc, cxx, folder, firmware, os.path.join(output, sketch + "-host"))
        if expected is None:
            continue
        got = simavr_rows(simavr, elves["uno"], BOARDS["uno"][1])
        print("\n".join(got))
        if got != expected:
            failures.append(f"{sketch} on simavr's Uno: its lines are not the host's:\n"
                            + "\n".join(f"  host: {e}\n  uno:  {g}" for e, g in
                                        zip(expected + [""] * len(got), got + [""] * len(expected))
                                        if e != g))
        elif not expected or expected[-1] != "ok":
            failures.append(f"{sketch}: does not end with a line \"ok\": {expected[-1:]}")
        else:
            print(f"{sketch} on simavr's Uno: the host's {len(expected)} lines")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
