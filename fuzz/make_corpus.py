#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: small valid and damaged fonts.

    python3 fuzz/make_corpus.py    # rewrites fuzz/corpus/

font/ holds fonts for fuzz_font; run/ holds inputs for fuzz_run: one byte L,
L bytes of code argument, the first font's length (2 bytes, little-endian),
the first font, then the second font.
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def glyph_size(x, y):
    return (int((x - 1) / 8) + 1) * y


def font(name=b"SEED", x=8, y=16, kind=0, areas=(), seed=1, font_id=b"FONTX2"):
    out = font_id[:6].ljust(6, b"\0") + name[:8].ljust(8, b"\0") + bytes([x, y, kind])
    size = glyph_size(x, y)
    codes = []
    if kind == 1:
        out += bytes([len(areas)])
        for start, end in areas:
            out += struct.pack("<HH", start, end)
            codes += range(start, end + 1)
    else:
        codes = range(256)
    for code in codes:
        out += bytes((code * 7 + i * 13 + seed * 31) & 0xFF for i in range(size))
    return out


def run_input(code, font1, font2):
    return bytes([len(code)]) + code + struct.pack("<H", len(font1)) + font1 + font2


def main():
    single = font(b"HALF", 8, 8)
    single2 = font(b"HALF2", 8, 8, seed=2)
    double = font(b"FULL", 8, 8, 1, [(0x8140, 0x8150), (0x8160, 0x8170)])
    double2 = font(b"FULL2", 8, 8, 1, [(0x8160, 0x8170), (0x8140, 0x814F)], seed=2)
    whole = font(b"WHOLE", 8, 8, 1, [(0x8140, 0x8170)])
    fonts = {
        "single.fnt": single,
        "double.fnt": double,
        "unsorted.fnt": double2,
        "empty_table.fnt": font(b"NONE", 8, 8, 1, []),
        "touching.fnt": font(b"TOUCH", 8, 8, 1, [(0x10, 0x1F), (0x20, 0x2F)]),
        "overlapping.fnt": font(b"OVER", 8, 8, 1, [(0x10, 0x2F), (0x20, 0x3F)]),
        "inverted.fnt": font(b"INV", 8, 8, 1, [(0x20, 0x10)])[:30],
        "empty_area.fnt": font(b"EMPTY", 8, 8, 1, [(0x8140, 0x8150), (0x8200, 0x81FF)]),
        "ends.fnt": font(b"ENDS", 8, 1, 1, [(0x0000, 0x0003), (0xFFFC, 0xFFFF)]),
        "wide.fnt": font(b"W12", 12, 12, 0),
        "zero_width.fnt": font(b"W0", 0, 4, 0),
        "zero_height.fnt": font(b"H0", 8, 0, 0),
        "size33.fnt": font(b"BIG", 33, 33, 0)[:64],
        "type2.fnt": font(b"T2", 8, 8, 2)[:40],
        "short_header.fnt": single[:16],
        "short_table.fnt": double[:25],
        "short_glyphs.fnt": double[:-1],
        "count_too_large.fnt": double[:17] + b"\xff" + double[18:40],
        "not_fontx2.fnt": b"fontx2" + single[6:40],
    }
    runs = {
        "single_range.bin": run_input(b"41-5A", single, single2),
        "single_one.bin": run_input(b"ff", single, single2),
        "double_join.bin": run_input(b"8150-815F", whole, double2),
        "double_one.bin": run_input(b"8141", double, double2),
        "double_reversed.bin": run_input(b"8150-8140", double, double2),
        "double_missing.bin": run_input(b"8151", double, double2),
        "double_empty_second.bin": run_input(b"8140-8142", double, fonts["empty_table.fnt"]),
        "touching.bin": run_input(b"001F-0020", fonts["touching.fnt"], fonts["touching.fnt"]),
        "ends.bin": run_input(b"FFFC-FFFF", fonts["ends.fnt"], fonts["ends.fnt"]),
        "bad_code.bin": run_input(b"81XY", double, double2),
        "type_diff.bin": run_input(b"41", single, double),
        "short_second.bin": run_input(b"8141", double, double2[:-3]),
        "broken_second.bin": run_input(b"8141", double, fonts["inverted.fnt"]),
        "empty_area_second.bin": run_input(b"8141", double, fonts["empty_area.fnt"]),
    }
    for folder, files in (("font", fonts), ("run", runs)):
        path = os.path.join(HERE, "corpus", folder)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        for name, data in files.items():
            with open(os.path.join(path, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
