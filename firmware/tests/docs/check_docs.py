#!/usr/bin/env python3
# Compiles every C snippet of the firmware's documentation as it is written,
# and runs its build commands as they are written.
#
#   check_docs.py snippets FIXTURES CONV CC ARM_GCC AVR_GCC FILE.md...
#   check_docs.py commands FIXTURES CONV ARM_GCC AVR_GCC AVR_SIZE IPA_FONT SOURCE FILE.md
#
# A C snippet is a ```c block right after a line
#   <!-- compiled for: TARGET... -->
# naming where it is compiled: host (CC), m0 (a Cortex-M0), avr328 (an
# ATmega328P), avr2560 (an ATmega2560); a ```c block without that line is a
# fault. Each is compiled as a unit of its own with -Wall -Wextra
# -Wconversion -Werror, in gnu11 and gnu17 (gnu11 alone on avr-gcc 5, which
# has no gnu17), beside the C arrays its #include lines name, made by
# vindrel-conv from the fixtures: half16 from the 6 x 12 half-width font,
# full16 from the JIS X 0208 one, text_map from the pair.
#
# A command block is a ```sh block right after a line
#   <!-- run: firmware build -->
# Those blocks run one after the other, in a folder holding ui.txt, the IPA
# Gothic font as ipag.ttf and the source tree's firmware/, with
# vindrel-conv first on PATH; then the programs they link must fit an
# ATmega328P (32 KiB of flash, 2 KiB of RAM) and be ARM ELF files.
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARK = re.compile(r"^<!-- compiled for: ([a-z0-9 ]+) -->$")
RUN = "<!-- run: firmware build -->"
HERE = os.path.dirname(os.path.abspath(__file__))

failures = []


def blocks(path, language):
    """(line number, marker line or None, code) of each fenced block."""
    lines = open(path, encoding="utf-8").read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        if lines[i] == "```" + language:
            start = i
            j = i + 1
            while j < len(lines) and lines[j] != "```":
                j += 1
            before = lines[start - 1] if start > 0 else ""
            found.append((start + 1, before, "\n".join(lines[start + 1:j]) + "\n"))
            i = j
        i += 1
    return found


def run(command, cwd, env=None):
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def make_arrays(folder, fixtures, conv):
    half = os.path.join(fixtures, "HALF12.FNT")
    full = os.path.join(fixtures, "JIS12.FNT")
    for args in (["--attribute", "PROGMEM", "--header", "--symbol", "half16", half, "half16.c"],
                 ["--attribute", "PROGMEM", "--header", "--symbol", "full16", full, "full16.c"],
                 ["--map", "--attribute", "PROGMEM", "--header", "--symbol", "text_map", half,
                  full, "text_map.c"]):
        status, out = run([conv] + args, folder)
        if status != 0:
            sys.exit("vindrel-conv " + " ".join(args) + " failed: " + out)
    shutil.copy(os.path.join(HERE, "ff.h"), folder)


def check_snippets(fixtures, conv, cc, arm_gcc, avr_gcc, files):
    firmware = os.path.dirname(os.path.dirname(HERE))
    targets = {
        "host": [cc],
        "m0": [arm_gcc, "-mcpu=cortex-m0", "-mthumb", "-Os"],
        "avr328": [avr_gcc, "-mmcu=atmega328p", "-Os"],
        "avr2560": [avr_gcc, "-mmcu=atmega2560", "-Os"],
    }
    count = 0
    with tempfile.TemporaryDirectory() as folder:
        make_arrays(folder, fixtures, conv)
        for path in files:
            for line, before, code in blocks(path, "c"):
                where = "%s:%d" % (os.path.relpath(path), line)
                mark = MARK.match(before)
                if not mark:
                    failures.append(where + ": a C snippet without a '<!-- compiled for: ... -->' line")
                    continue
                unit = os.path.join(folder, "snippet_%d.c" % count)
                open(unit, "w", encoding="utf-8").write(code)
                count += 1
                for target in mark.group(1).split():
                    if target not in targets:
                        failures.append(where + ": unknown target " + target)
                        continue
                    compiler = targets[target]
                    standards = ["gnu11"] if target.startswith("avr") else ["gnu11", "gnu17"]
                    for standard in standards:
                        status, out = run(compiler + ["-std=" + standard, "-Wall", "-Wextra", "-Wconversion", "-Werror",
                                                      "-I", firmware, "-I", folder, "-c", unit,
                                                      "-o", unit + ".o"], folder)
                        if status != 0:
                            failures.append("%s: does not compile for %s in %s:\n%s" %
                                            (where, target, standard, out))
                        else:
                            print("%s: compiles for %s in %s" % (where, target, standard))
    if count == 0:
        failures.append("no C snippet found in " + " ".join(files))


def check_commands(fixtures, conv, arm_gcc, avr_gcc, avr_size, ipa_font, source, path):
    found = [code for _, before, code in blocks(path, "sh") if before == RUN]
    if not found:
        failures.append(path + ": no command block after '" + RUN + "'")
        return
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(os.path.join(source, "firmware"), os.path.join(folder, "firmware"))
        os.symlink(ipa_font, os.path.join(folder, "ipag.ttf"))
        open(os.path.join(folder, "ui.txt"), "w", encoding="utf-8").write(
            "温度 23.5℃ OK\n設定を保存しました\n")
        env = dict(os.environ)
        env["PATH"] = os.pathsep.join([os.path.dirname(conv), os.path.dirname(arm_gcc),
                                       os.path.dirname(avr_gcc), env.get("PATH", "")])
        for code in found:
            status, out = run(["sh", "-ec", code], folder, env)
            print(code + out)
            if status != 0:
                failures.append("%s: the commands fail (status %d):\n%s%s" % (path, status, code, out))
                return
        programs = re.findall(r"-o (\S+\.elf)", "\n".join(found))
        if not programs:
            failures.append(path + ": the commands link no .elf program")
        for program in programs:
            elf = os.path.join(folder, program)
            if not os.path.exists(elf):
                failures.append(path + ": " + program + " was not made")
                continue
            magic = open(elf, "rb").read(20)
            machine = magic[18] | magic[19] << 8
            if magic[:4] != b"\x7fELF" or machine not in (40, 83):
                failures.append(path + ": " + program + " is not an ARM or AVR program")
                continue
            if machine == 83:  # AVR
                status, out = run([avr_size, "-A", program], folder)
                sizes = dict((f[0], int(f[1])) for f in (l.split() for l in out.split("\n"))
                             if len(f) >= 2 and f[0].startswith(".") and f[1].isdigit())
                flash = sizes.get(".text", 0) + sizes.get(".data", 0)
                ram = sizes.get(".data", 0) + sizes.get(".bss", 0)
                print("%s: %d bytes of flash, %d of RAM" % (program, flash, ram))
                if flash > 32768 or ram > 2048 - 256:
                    failures.append("%s: %s needs %d bytes of flash and %d of RAM: more than an "
                                    "ATmega328P holds, less its stack" % (path, program, flash, ram))
            else:
                print("%s: an ARM program" % program)


def main():
    kind = sys.argv[1]
    if kind == "snippets":
        fixtures, conv, cc, arm_gcc, avr_gcc = sys.argv[2:7]
        check_snippets(fixtures, conv, cc, arm_gcc, avr_gcc, sys.argv[7:])
    elif kind == "commands":
        check_commands(*sys.argv[2:10])
    else:
        sys.exit("usage: check_docs.py snippets|commands ...")
    for failure in failures:
        print("FAIL " + failure)
    sys.exit(1 if failures else 0)


main()
