#!/usr/bin/env python3
# The firmware README's figures, measured: the code a firmware links in per
# set of the library's switches and a linear reader's beside it (the
# probes of size_probe.c, each less the probe that calls nothing), the
# structs' sizes (struct_sizes.c, by nm), and what a lookup costs and the
# stack a line of text takes on the simulated Cortex-M0 (qemu's micro:bit,
# instructions) and ATmega2560 (simavr, cycles), from lookup_cost.
#
#   figures.py --probes DIR --sim DIR --qemu QEMU --simavr SIMAVR --arm-size SIZE
#              --avr-size SIZE --arm-nm NM --avr-nm NM --readme README.md
#              --print | --check | --write
#
# --print prints the tables (the benchmark's), --check fails when the
# README's block between its figures marks is not them, --write puts them
# there.
#
# $Header: firmware/sim/figures.py 3.0 $
# $Revision: 3.0 $
import argparse
import os
import re
import subprocess
import sys

BEGIN = "<!-- figures: begin (firmware/sim/figures.py writes this block) -->"
END = "<!-- figures: end -->"

SETS = [
    ("all", "all in: fonts and maps in memory and through the callback, UTF-8, text"),
    ("no_callback", "`VFX_NO_CALLBACK`: fonts and maps in memory, UTF-8, text"),
    ("no_text", "`VFX_NO_TEXT`: fonts and maps in memory and through the callback, UTF-8"),
    ("memory", "`VFX_NO_CALLBACK VFX_NO_TEXT`: fonts and maps in memory, UTF-8"),
    ("glyph_read", "`VFX_NO_TEXT VFX_NO_LEAD_TABLE`: a font's open and glyph through the callback"),
    ("linear_read", "a linear reader through a read callback, beside it"),
    ("glyph_memory", "all three switches: a font's open and glyph in memory"),
    ("linear_memory", "a linear reader in memory, beside it"),
]
STRUCTS = ["vfx_font", "vfx_map", "vfx_text", "vfx_area", "vfx_cell", "vfx_run"]
LOOKUPS = [
    ("a glyph, in memory, with the index (shuffled codes; a Japanese line)",
     ["glyph lookup, JIS12 in memory, with the index, shuffled codes",
      "glyph lookup, JIS12 in memory, with the index, a Japanese line"], []),
    ("a glyph, in memory, without the index",
     ["glyph lookup, JIS12 in memory, without the index, shuffled codes",
      "glyph lookup, JIS12 in memory, without the index, a Japanese line"], []),
    ("a plain walk of the areas, for comparison",
     ["a walk of the areas, JIS12 in memory, shuffled codes",
      "a walk of the areas, JIS12 in memory, a Japanese line"], []),
    ("a glyph through the callback, with the index",
     ["glyph lookup, JIS12 through the callback, with the index, shuffled codes"],
     ["glyph lookup, JIS12 through the callback, with the index, shuffled codes",
      "glyph lookup, JIS12 through the callback, with the index, a Japanese line"]),
    ("a glyph through the callback, without the index", [],
     ["glyph lookup, JIS12 through the callback, without the index, shuffled codes"]),
    ("a map lookup, a Japanese line (M0: in memory; AVR: through the callback)",
     ["map lookup in memory, a Japanese line"],
     ["map lookup through the callback, a Japanese line"]),
    ("peak stack in bytes, painted: the line drawn through the callback, with the index",
     ["stack, a Japanese line drawn through the callback, with the index"],
     ["stack, a Japanese line drawn through the callback, with the index"]),
    ("the same without the index",
     ["stack, a Japanese line drawn through the callback, without the index"],
     ["stack, a Japanese line drawn through the callback, without the index"]),
]


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, check=True, **options)


def linked_size(size_tool, elf):
    """Code and constants of a linked program: text and data, by size."""
    fields = run([size_tool, elf]).stdout.splitlines()[1].split()
    return int(fields[0]) + int(fields[1])


def struct_sizes(nm, obj):
    sizes = {}
    for line in run([nm, "-S", obj]).stdout.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[3].startswith("size_of_"):
            sizes[parts[3][len("size_of_"):]] = int(parts[1], 16)
    return sizes


def sim_figures(command, stream):
    """The "what: N unit" lines a program on a simulator prints."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=120,
                            stdin=subprocess.DEVNULL)
    text = result.stderr if stream == "stderr" else result.stdout
    figures = {}
    for line in text.splitlines():
        line = line[2:] if line.startswith("O:") else line
        match = re.match(r"^(.*): (\d+) (instructions|cycles|bytes of stack)", line)
        if match:
            figures[match.group(1)] = int(match.group(2))
    if not figures:
        sys.exit(f"figures.py: {' '.join(command)} printed no figures:\n{text}")
    return figures


def cell(figures, names):
    return " / ".join(str(figures[name]) for name in names) if names else "-"


def tables(args):
    lines = ["| code a firmware links in, in bytes (`-Os`, `--gc-sections`) | Cortex-M0 | ATmega328P |",
             "| --- | ---: | ---: |"]
    base = {kind: linked_size(tool, os.path.join(args.probes, f"nothing-{kind}.elf"))
            for kind, tool in (("m0", args.arm_size), ("avr", args.avr_size))}
    for name, what in SETS:
        m0 = linked_size(args.arm_size, os.path.join(args.probes, f"{name}-m0.elf")) - base["m0"]
        avr = linked_size(args.avr_size, os.path.join(args.probes, f"{name}-avr.elf")) - base["avr"]
        lines.append(f"| {what} | {m0} | {avr} |")
    lines += ["", "| struct, in bytes | Cortex-M0 | AVR | Cortex-M0, `VFX_NO_CALLBACK` | "
              "AVR, `VFX_NO_CALLBACK` |", "| --- | ---: | ---: | ---: | ---: |"]
    sizes = {(kind, name): struct_sizes(nm, os.path.join(args.probes, f"{name}-{kind}-structs.o"))
             for kind, nm in (("m0", args.arm_nm), ("avr", args.avr_nm))
             for name in ("all", "no_callback")}
    for struct in STRUCTS:
        row = [str(sizes[(kind, name)][struct]) for name in ("all", "no_callback")
               for kind in ("m0", "avr")]
        lines.append(f"| `{struct}` | " + " | ".join(row) + " |")
    m0 = sim_figures([args.qemu, "-M", "microbit", "-nographic", "-monitor", "none", "-serial",
                      "none", "-semihosting-config", "enable=on,target=native", "-icount",
                      "shift=0", "-kernel", os.path.join(args.sim, "lookup_cost-m0.elf")],
                     "stderr")
    avr = sim_figures([args.simavr, "-m", "atmega2560",
                       os.path.join(args.sim, "lookup_cost-avr.elf")], "stderr")
    lines += ["", "| a lookup of JIS12 (88 areas) | Cortex-M0, instructions | ATmega2560 at far "
              "addresses, cycles |", "| --- | ---: | ---: |"]
    for what, m0_names, avr_names in LOOKUPS:
        lines.append(f"| {what} | {cell(m0, m0_names)} | {cell(avr, avr_names)} |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    for option in ("probes", "sim", "qemu", "simavr", "arm-size", "avr-size", "arm-nm", "avr-nm",
                   "readme"):
        parser.add_argument("--" + option, required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    for option in ("print", "check", "write"):
        mode.add_argument("--" + option, action="store_true")
    args = parser.parse_args()
    made = tables(args)
    if args.print:
        sys.stdout.write(made)
        return 0
    with open(args.readme, encoding="utf-8") as file:
        text = file.read()
    if BEGIN not in text or END not in text:
        print(f"{args.readme}: holds no block between {BEGIN} and {END}")
        return 1
    head, rest = text.split(BEGIN, 1)
    held, tail = rest.split(END, 1)
    if args.write:
        with open(args.readme, "w", encoding="utf-8") as file:
            file.write(head + BEGIN + "\n" + made + END + tail)
        return 0
    if held.strip("\n") != made.strip("\n"):
        print(f"{args.readme}: its figures are not the ones measured now; make them again with "
              "cmake --build build --target vfontx_readme_figures\nmeasured:\n" + made +
              "\nin the README:\n" + held)
        return 1
    print(made + "the README's figures are these")
    return 0


if __name__ == "__main__":
    sys.exit(main())
