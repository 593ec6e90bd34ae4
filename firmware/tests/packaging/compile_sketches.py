#!/usr/bin/env python3
# Builds each sketch of firmware/examples (examples/NAME/NAME.ino) for an
# ATmega328P as the Arduino IDE would: the .ino as C++ after Arduino.h, the
# sketch folder's .c and .cpp files, the library's sources of its root (the
# flat layout), and a core of this folder's Arduino.h and arduino_main.cpp,
# linked into an ELF, so that an unresolved name fails as it would there.
#
#   compile_sketches.py AVR_GXX AVR_GCC FIRMWARE_DIR OUTPUT_DIR
#
# Prints each file that does not compile (or sketch that does not link) with
# the compiler's messages, and fails when there is one.
#
# $Header: firmware/tests/packaging/compile_sketches.py 2.1 $
# $Revision: 2.1 $
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MCU = "-mmcu=atmega328p"
COMMON = [MCU, "-Os", "-Wall", "-Wextra", "-Werror", "-ffunction-sections", "-fdata-sections"]
CXX = ["-std=gnu++11", "-fno-exceptions", "-fno-threadsafe-statics"]
C = ["-std=gnu11"]


def run(command, what):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        print(f"{what}: does not build:\n  {' '.join(command)}\n{result.stdout}{result.stderr}")
        return False
    return True


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: compile_sketches.py AVR_GXX AVR_GCC FIRMWARE_DIR OUTPUT_DIR")
    gxx, gcc, firmware, output = sys.argv[1:]
    examples = os.path.join(firmware, "examples")
    sketches = sorted(entry for entry in os.listdir(examples)
                      if os.path.isfile(os.path.join(examples, entry, entry + ".ino")))
    if not sketches:
        print(f"{examples}: holds no sketch NAME/NAME.ino")
        return 1
    library = sorted(os.path.join(firmware, entry) for entry in os.listdir(firmware)
                     if entry.endswith((".c", ".cpp")))
    fine = True
    for sketch in sketches:
        folder = os.path.join(examples, sketch)
        build = os.path.join(output, sketch)
        os.makedirs(build, exist_ok=True)
        includes = ["-I" + folder, "-I" + firmware, "-I" + HERE]
        units = [(os.path.join(folder, sketch + ".ino"), ["-x", "c++", "-include", "Arduino.h"])]
        units += [(os.path.join(folder, entry), ["-x", "c++" if entry.endswith(".cpp") else "c"])
                  for entry in sorted(os.listdir(folder)) if entry.endswith((".c", ".cpp"))]
        units += [(source, ["-x", "c++" if source.endswith(".cpp") else "c"])
                  for source in library + [os.path.join(HERE, "arduino_main.cpp")]]
        objects = []
        for source, language in units:
            cxx = language[1] == "c++"
            target = os.path.join(build, os.path.basename(source) + ".o")
            if run([gxx if cxx else gcc, *COMMON, *(CXX if cxx else C), *includes, *language,
                    "-c", source, "-o", target], source):
                objects.append(target)
            else:
                fine = False
        if len(objects) == len(units):
            fine &= run([gxx, MCU, "-Os", "-Wl,--gc-sections", *objects, "-o",
                         os.path.join(build, sketch + ".elf")], f"{folder} (linked)")
    return 0 if fine else 1


if __name__ == "__main__":
    sys.exit(main())
