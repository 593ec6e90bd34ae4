#!/usr/bin/env python3
"""The page's tests in a real browser: Debian's chromium, headless, driven by
chromedriver through selenium. What the page shows and saves is compared
with what the native tools print and write for the same fonts, options and
file names, byte for byte.

Environment (set by ctest): VINDREL_WEB_DIR (build-web, with vindrel.html
and site/), VINDREL_NATIVE_DIR (the native tools and the fixture maker),
VINDREL_CHROMIUM and VINDREL_CHROMEDRIVER.
"""
import os
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from page_driver import (NATIVE, WEB, Page, StaticHost, fontx2_glyph, native, read_glyph,  # noqa: E402
                         temporary_folder)
from selenium.webdriver.common.keys import Keys  # noqa: E402

IPA_GOTHIC = Path("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")
SPLEEN = Path("/usr/share/fonts/X11/misc/spleen-8x16.pcf.gz")
K14 = Path("/usr/share/fonts/X11/misc/k14.pcf.gz")
NOTO_CJK = Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")


class PageTest(unittest.TestCase):
    def setUp(self):
        self.work = temporary_folder(self)
        self.fixtures = self.work / "fixtures"
        subprocess.run([str(NATIVE / "web" / "vindrel_web_fixtures"), str(self.fixtures)], check=True)
        self.page = Page(self, WEB / "vindrel.html", self.work / "downloads")

    def fixture(self, name):
        return self.fixtures / name

    # A copy of fixtures, under their names, for a native run.
    def native_folder(self, *names):
        folder = self.work / "native"
        folder.mkdir(exist_ok=True)
        for name in names:
            shutil.copyfile(self.fixture(name), folder / name)
        return folder

    def test_OpensFontsOfBothTypes(self):
        page = self.page
        page.open(self.fixture("half.fnt"))
        info = page.text("font-info")
        self.assertIn("Cell   : 8 x 16 dots, 16 bytes a glyph", info)
        self.assertIn("Type   : single-byte", info)
        self.assertIn("Glyphs : 256", info)
        codes = page.sheet_codes()
        self.assertEqual(codes[:3], ["00", "01", "02"])
        page.goto("FF")
        self.assertIn("FF", page.sheet_codes())
        page.goto("7A")
        self.assertEqual(page.editor_dots(), read_glyph(self.fixture("half.fnt"), "7a"))

        page.open(self.fixture("full.fnt"))
        info = page.text("font-info")
        for line in ("Name   : FULL", "Cell   : 16 x 16 dots, 32 bytes a glyph", "Type   : double-byte",
                     "Areas  : 3", "  8140-817E     63 glyphs", "  8180-81AC     45 glyphs",
                     "  889F-88FC     94 glyphs", "Glyphs : 202"):
            self.assertIn(line, info.splitlines())
        codes = page.sheet_codes()
        self.assertEqual(codes[:2], ["8140", "8141"])
        self.assertIn("817E", codes)
        self.assertNotIn("817F", codes)
        self.assertIn("817F", page.lacking_codes())  # a code between two areas, shaded
        self.assertIn("889E", page.lacking_codes())  # the start of a row no area starts at
        page.goto("88A0")
        self.assertEqual(page.editor_dots(), read_glyph(self.fixture("full.fnt"), "88a0"))
        self.assertEqual(page.editor_size(), (16, 16))

        # A full JIS X 0208 font: the sheet draws what is on screen, also at its end.
        page.open(self.fixture("jis.fnt"))
        self.assertIn("Glyphs : 6879", page.text("font-info"))
        self.assertLess(len(page.sheet_codes()), 1000)
        page.goto("EAA4")
        self.assertIn("EAA4", page.sheet_codes())
        self.assertEqual(page.editor_dots(), read_glyph(self.fixture("jis.fnt"), "eaa4"))
        self.assertLess(len(page.sheet_codes()), 1000)

        # A font dropped on the page opens as a chosen one does.
        page.drop(self.fixture("half2.fnt"))
        self.assertIn("File   : half2.fnt", page.text("font-info"))
        page.goto("30")
        self.assertEqual(page.editor_dots(), read_glyph(self.fixture("half2.fnt"), "30"))

        # A font saves under its own name, whatever the case of its extension.
        shutil.copyfile(self.fixture("half.fnt"), self.fixtures / "HALF16.FNT")
        page.open(self.fixtures / "HALF16.FNT")
        self.assertEqual(page.save("save-fnt", "HALF16.FNT"), self.fixture("half.fnt").read_bytes())

        # Rows of two bytes, the last dots of each row pad.
        page.open(self.fixture("odd.fnt"))
        self.assertEqual(page.editor_size(), (12, 10))
        page.goto("8150")
        self.assertEqual(page.editor_dots(), read_glyph(self.fixture("odd.fnt"), "8150"))

    def test_EditsAndSavesAsTheConverterMakesIt(self):
        page = self.page
        page.open(self.fixture("full.fnt"))
        page.goto("8141")
        dots = page.editor_dots()
        for row, col in ((0, 0), (0, 15), (7, 8), (15, 0), (15, 15)):
            page.click_dot(row, col)
            dots[row][col] = not dots[row][col]
        page.drag_dots((3, 2), (3, 9))  # sets or clears a run, as its first dot was
        value = not dots[3][2]
        for col in range(2, 10):
            dots[3][col] = value
        self.assertEqual(page.editor_dots(), dots)
        saved_fnt = page.save("save-fnt", "full.fnt")
        saved_yaff = page.save("save-yaff", "full.yaff")

        # The same dots set through yaff text, on the command line.
        folder = self.native_folder("full.fnt")
        native("vindrel-conv", "full.fnt", "full.yaff", cwd=folder)
        text = (folder / "full.yaff").read_text(encoding="utf-8")
        (folder / "edited.yaff").write_text(set_yaff_glyph(text, "0x81, 0x41:", dots), encoding="utf-8")
        native("vindrel-conv", "edited.yaff", "edited.fnt", cwd=folder)
        self.assertEqual(saved_fnt, (folder / "edited.fnt").read_bytes())
        native("vindrel-conv", "edited.fnt", "full.yaff", cwd=folder)
        self.assertEqual(saved_yaff, (folder / "full.yaff").read_bytes())

    def test_EditingTools(self):
        page = self.page
        page.open(self.fixture("full.fnt"))
        page.goto("8142")
        start = page.editor_dots()
        cases = [
            ("shift-up", start[1:] + [[False] * 16]),
            ("shift-down", [[False] * 16] + start[:-1]),
            ("shift-left", [row[1:] + [False] for row in start]),
            ("shift-right", [[False] + row[:-1] for row in start]),
            ("flip-h", [row[::-1] for row in start]),
            ("flip-v", start[::-1]),
            ("clear", [[False] * 16 for _ in start]),
        ]
        for button, expected in cases:
            with self.subTest(button=button):
                page.click(button)
                self.assertEqual(page.editor_dots(), expected)
                self.assertEqual(page.sheet_cell_dots("8142"), expected)
                page.click("undo")
                self.assertEqual(page.editor_dots(), start)
        page.click("redo")  # the last one undone: clear
        self.assertEqual(page.editor_dots(), [[False] * 16 for _ in start])
        page.click("undo")

        # Copy and paste between glyphs, with the keys too.
        page.click("copy")
        page.goto("8143")
        page.click("paste")
        self.assertEqual(page.editor_dots(), start)
        page.goto("8144")
        page.keys("editor", page.CONTROL + "v")
        self.assertEqual(page.editor_dots(), start)
        page.keys("editor", page.CONTROL + "z")
        self.assertEqual(page.editor_dots(), read_glyph(self.fixture("full.fnt"), "8144"))

        # The keyboard alone: the arrows move, the space bar flips a dot.
        before = page.editor_dots()
        page.keys("editor", page.RIGHT, page.RIGHT, page.DOWN, " ")
        before[1][2] = not before[1][2]
        self.assertEqual(page.editor_dots(), before)
        # The sheet's arrows move the selection through its rows.
        page.keys("sheet", page.RIGHT, page.DOWN)
        self.assertEqual(page.selected_code(), "8155")

    def test_AddsCodesAsTheMergeDoes(self):
        page = self.page
        page.open(self.fixture("full.fnt"))
        for code in ("817F", "8200", "889E"):
            page.goto(code)
            self.assertEqual(page.value("add-code", "disabled"), None)
            page.click("add-code")
            self.assertIn(code, page.sheet_codes())
            self.assertEqual(page.editor_dots(), [[False] * 16 for _ in range(16)])
        saved = page.save("save-fnt", "full.fnt")

        # The merge adds a code the second font lacks to its areas in the same
        # way (and takes the first font's name, which the page leaves be).
        folder = self.native_folder("full.fnt", "wide.fnt")
        for code in ("817F", "8200", "889E"):
            native("vindrel", "wide.fnt", "full.fnt", code, cwd=folder)
        merged = (folder / "full.fnt").read_bytes()
        areas = 18 + 4 * merged[17]
        self.assertEqual(saved[:14], self.fixture("full.fnt").read_bytes()[:14])
        self.assertEqual(saved[14:areas], merged[14:areas])
        self.assertEqual(len(saved), len(merged))
        # The glyphs agree but for the added ones, blank in the page.
        added = [index_of(merged, int(code, 16)) for code in ("817F", "8200", "889E")]
        for index in range((len(merged) - areas) // 32):
            glyph = saved[areas + 32 * index: areas + 32 * index + 32]
            if index in added:
                self.assertEqual(glyph, bytes(32))
            else:
                self.assertEqual(glyph, merged[areas + 32 * index: areas + 32 * index + 32])

        # Undo takes the code out again.
        page.click("undo")
        self.assertNotIn("889E", page.sheet_codes())
        # A single-byte font holds every code it can.
        page.open(self.fixture("half.fnt"), edits="discard")
        page.goto("41")
        self.assertEqual(page.value("add-code", "disabled"), "true")

    def test_MergesAsTheMergeDoes(self):
        page = self.page
        page.open(self.fixture("full.fnt"))
        page.goto("8150")
        page.merge(self.fixture("full2.fnt"), "8150-8160")
        folder = self.native_folder("full.fnt", "full2.fnt")
        listing = native("vindrel", "full2.fnt", "full.fnt", "8150-8160", cwd=folder)
        # The page's words, the merge's own listing behind More.
        self.assertEqual(page.text("message"), "Copied 17 glyphs 8150-8160 from full2.fnt.")
        self.assertEqual(page.text("message-detail"), listing.stdout.decode("shift_jis").rstrip("\n"))
        self.assertEqual(page.editor_dots(), read_glyph(folder / "full.fnt", "8150"))
        self.assertEqual(page.save("save-fnt", "full.fnt"), (folder / "full.fnt").read_bytes())

        # Codes the page's font lacks join its areas, as they do natively.
        page.merge(self.fixture("full2.fnt"), "81AD-81B0")
        native("vindrel", "full2.fnt", "full.fnt", "81AD-81B0", cwd=folder)
        self.assertEqual(page.save("save-fnt", "full.fnt"), (folder / "full.fnt").read_bytes())
        self.assertIn("  8180-81B0     49 glyphs", page.text("font-info").splitlines())
        page.click("undo")
        self.assertIn("  8180-81AC     45 glyphs", page.text("font-info").splitlines())

        # Single-byte fonts.
        page.open(self.fixture("half.fnt"), edits="discard")
        page.merge(self.fixture("half2.fnt"), "41-5A")
        folder = self.native_folder("half.fnt", "half2.fnt")
        native("vindrel", "half2.fnt", "half.fnt", "41-5A", cwd=folder)
        self.assertEqual(page.save("save-fnt", "half.fnt"), (folder / "half.fnt").read_bytes())

    def test_MergeFailuresAreTheMergesOwn(self):
        page = self.page
        folder = self.native_folder("full.fnt", "full2.fnt", "half.fnt", "odd.fnt", "broken.fnt")
        (folder / "notes.txt").write_bytes(self.fixture("notes.txt").read_bytes())
        page.open(self.fixture("full.fnt"))
        before = page.text("font-info")
        # The source, the codes given, the item the merge fails on and what
        # the page says before the merge's own report, if anything.
        cases = [
            ("half.fnt", "41", "41", None),                 # font type is not the same
            ("odd.fnt", "8140", "8140", None),              # font size is not the same
            ("full2.fnt", "8140-90FF", "8140-90FF",         # codes the source lacks: the first named
             "Nothing was merged: full2.fnt has no glyph 84BF (nor 3136 more codes of 8140-90FF: 84BF-90FF)."),
            ("full2.fnt", "81 40", "81", None),             # code format, a list of two
            ("full2.fnt", "81400", "81400", None),
            ("broken.fnt", "8140", "8140", None),           # a table cut short
            ("notes.txt", "8140", "8140",                   # not a FONTX2 font, which Beside converts
             None),
        ]
        for source, codes, failing, words in cases:
            with self.subTest(source=source, codes=codes):
                page.merge(self.fixture(source), codes)
                result = native("vindrel", source, "full.fnt", failing, cwd=folder, status=1)
                report = result.stdout.decode("shift_jis").rstrip("\n")
                message = page.text("message")
                if words:
                    self.assertEqual(message.split("\n")[0].split(" Tick")[0], words)
                    self.assertEqual(message.split("\n", 1)[1], report)
                elif source == "notes.txt":
                    self.assertEqual(message.split("\n")[:-1], report.split("\n"))
                    self.assertIn("open it with Beside, which converts it", message.split("\n")[-1])
                else:
                    self.assertEqual(message, report)
                self.assertEqual(page.text("message-detail"), report)
                self.assertEqual(page.text("font-info"), before)
        self.assertEqual(page.save("save-fnt", "full.fnt"), self.fixture("full.fnt").read_bytes())

    def test_ConvertsADebianFontAsTheConverterDoes(self):
        cases = [
            (IPA_GOTHIC, ["--size", "16", "--codes", "8140-81FF,889F-88FC,9F40-9F7E"]),
            (IPA_GOTHIC, ["--size", "8x16", "--type", "single"]),
            (SPLEEN, ["--encoding", "sjis"]),
            (K14, ["--codes", "jis1"]),
            (NOTO_CJK, ["--size", "24", "--face", "1", "--codes", "ascii,8140-81AC"]),
            (IPA_GOTHIC, ["--size", "16", "--pixel-size", "14", "--offset", "1,-1", "--codes", "8140-81FF"]),
        ]
        page = self.page
        for font, options in cases:
            with self.subTest(font=font.name, options=options):
                page.set_options(options)
                page.open(font)
                self.assertIn("Opened " + font.name, page.text("message"))
                # The report names the page's fields, not the options.
                for option in ("--size", "--pixel-size", "--offset", "--codes", "--face"):
                    self.assertNotIn(option, page.text("message"))
                if font == NOTO_CJK:  # the face opened, and how many the converter says it holds
                    shutil.copyfile(font, self.work / font.name)
                    asked = native("vindrel-conv", "--face", "999", font.name, "x.fnt", cwd=self.work, status=1)
                    faces = re.search(r"holds (\d+) faces", asked.stderr.decode("utf-8")).group(1)
                    # The face's names as fontconfig reads them, apart from the page's FreeType.
                    names = subprocess.run(["fc-scan", "--format", "%{index}\t%{family[0]}\t%{style[0]}\n", font],
                                           capture_output=True, text=True, check=True).stdout
                    family, style = [line.split("\t")[1:] for line in names.splitlines()
                                     if line.split("\t")[0] == "1"][0]
                    self.assertIn(f"Face 1 of {faces} in the collection: {family} {style};", page.text("message"))
                saved = page.save("save-fnt", font.name.split(".")[0] + ".fnt")
                folder = self.work / "native"
                folder.mkdir(exist_ok=True)
                shutil.copyfile(font, folder / font.name)
                out = font.name.split(".")[0] + ".fnt"
                native("vindrel-conv", *options, font.name, out, cwd=folder)
                self.assertEqual(saved, (folder / out).read_bytes())
                if font == IPA_GOTHIC and "16" in options:
                    page.goto("88A0")  # the picture of the page web/README.md names
                    page.screenshot(WEB / "screenshot.png")
                page.set_options([])

    def test_ChecksAsTheViewerDoes(self):
        page = self.page
        folder = self.native_folder("full.fnt", "odd.fnt", "half.fnt")
        for name in ("full.fnt", "odd.fnt", "half.fnt"):
            with self.subTest(font=name):
                page.open(self.fixture(name))
                page.click("check")
                result = subprocess.run([str(NATIVE / "vindrel-show"), "--check", name], cwd=folder,
                                        capture_output=True)
                expected = (result.stdout + result.stderr).decode("shift_jis").rstrip("\n")
                self.assertEqual(page.text("message"), expected)

    def test_SavesEveryFormatAsTheConverterWritesIt(self):
        page = self.page
        folder = self.native_folder("full.fnt", "half.fnt")
        cases = [
            ("full.fnt", "save-yaff", "full.yaff", []),
            ("full.fnt", "save-bdf", "full.bdf", []),
            ("full.fnt", "save-png", "full.png", []),
            ("full.fnt", "save-c", "full.c", []),
            ("half.fnt", "save-c", "half.c", ["--symbol", "font_8x16", "--attribute", "PROGMEM"]),
            ("half.fnt", "save-bdf", "half.bdf", []),
        ]
        # A name that starts with "-" is a file's, not an option.
        shutil.copyfile(self.fixture("half.fnt"), self.fixtures / "-half.fnt")
        shutil.copyfile(self.fixture("half.fnt"), folder / "-half.fnt")
        cases.append(("-half.fnt", "save-yaff", "-half.yaff", []))
        for name, button, out, options in cases:
            with self.subTest(font=name, out=out, options=options):
                page.open(self.fixture(name))
                page.set_value("symbol", options[1] if options else "")
                page.set_value("attribute", options[3] if options else "")
                saved = page.save(button, out)
                as_file = lambda name: "./" + name if name.startswith("-") else name  # noqa: E731
                native("vindrel-conv", *options, as_file(name), as_file(out), cwd=folder)
                self.assertEqual(saved, (folder / out).read_bytes())

    def test_SavesTheFontsOfDisplayLibrariesAsTheConverterWritesThem(self):
        # LVGL's C and binary fonts and GFX's header, by --format, under the
        # font's name and the symbol field's name.
        page = self.page
        folder = self.native_folder("full.fnt", "half.fnt")
        cases = [
            ("full.fnt", "save-lvgl", "lvgl", "full-lvgl.c", ""),
            ("half.fnt", "save-lvgl", "lvgl", "half-lvgl.c", "font_8x16"),
            ("full.fnt", "save-lvgl-bin", "lvgl-bin", "full.bin", ""),
            ("half.fnt", "save-gfx", "gfx", "half-gfx.h", ""),
            ("full.fnt", "save-gfx", "gfx", "full-gfx.h", "gothic16"),
        ]
        for name, button, format_name, out, symbol in cases:
            with self.subTest(font=name, out=out, symbol=symbol):
                page.open(self.fixture(name))
                page.set_value("symbol", symbol)
                saved = page.save(button, out)
                options = ["--symbol", symbol] if symbol else []
                native("vindrel-conv", "--format", format_name, *options, name, out, cwd=folder)
                self.assertEqual(saved, (folder / out).read_bytes())

    def test_BrokenFilesLeaveAWorkingPage(self):
        page = self.page
        folder = self.native_folder("notes.txt", "broken.fnt")
        # A glyph cut short, and the header alone: no font either.
        (folder / "cut.fnt").write_bytes(self.fixture("full.fnt").read_bytes()[:-1])
        (folder / "header.fnt").write_bytes(self.fixture("full.fnt").read_bytes()[:17])
        (folder / "empty.fnt").write_bytes(b"")
        page.open(self.fixture("full.fnt"))
        before = page.text("font-info")
        for name in ("broken.fnt", "cut.fnt", "header.fnt", "empty.fnt"):
            with self.subTest(font=name):
                page.open(folder / name)
                # What the viewer's check says of it, and that nothing opened.
                result = native("vindrel-show", "--check", name, cwd=folder, status=1)
                reason = (result.stdout + result.stderr).decode("shift_jis").rstrip("\n")
                self.assertEqual(page.text("message").split("\n")[0], reason)
                self.assertIn("not opened", page.text("message"))
                self.assertEqual(page.text("font-info"), before)
        page.open(self.fixture("notes.txt"))
        result = native("vindrel-conv", "notes.txt", "notes.fnt", cwd=folder, status=1)
        self.assertEqual(page.text("message"), result.stderr.decode("utf-8").rstrip("\n"))
        self.assertEqual(page.text("font-info"), before)
        # Bytes after the last glyph: the font opens, with a warning in the
        # numbers the check gives.
        (folder / "long.fnt").write_bytes(self.fixture("half.fnt").read_bytes() + bytes(1000))
        page.open(folder / "long.fnt")
        result = native("vindrel-show", "--check", "long.fnt", cwd=folder, status=1)
        self.assertIn("Type   : single-byte", page.text("font-info"))
        self.assertIn("1000 bytes after the last glyph", result.stdout.decode("shift_jis"))
        self.assertIn("holds 1000 bytes after its last glyph", page.text("message"))
        # The page goes on working.
        page.open(self.fixture("half.fnt"))
        self.assertNotIn("Warning", page.text("message"))
        page.goto("41")
        page.click_dot(0, 0)
        self.assertEqual(len(page.save("save-fnt", "half.fnt")), 17 + 256 * 16)

    def test_MakesNoRequestBeyondItsOwnFiles(self):
        page = self.page
        page.open(self.fixture("full.fnt"))
        page.save("save-png", "full.png")
        page.click("check")
        requested = page.requests()
        self.assertIn((WEB / "vindrel.html").as_uri(), requested)  # the watch sees the page itself
        for url in requested:
            self.assertTrue(url.startswith(("file://", "data:", "blob:")), url)
        blocked = page.run_async("""
            const done = arguments[arguments.length - 1];
            const seen = [];
            document.addEventListener('securitypolicyviolation', (e) => seen.push(e.violatedDirective));
            fetch('http://127.0.0.1:9/font').then(() => done(['fetched', seen]),
                () => setTimeout(() => done(['refused', seen]), 100));""")
        self.assertEqual(blocked[0], "refused")
        self.assertIn("connect-src", blocked[1])
        for url in page.requests():
            self.assertFalse(url.startswith("http://127.0.0.1:9/"), url)

    def test_ServedFromAStaticHost(self):
        with StaticHost(WEB / "site") as host:
            page = Page(self, host.url + "index.html", self.work / "site-downloads")
            page.open(self.fixture("full.fnt"))
            self.assertIn("Glyphs : 202", page.text("font-info"))
            self.assertEqual(page.save("save-fnt", "full.fnt"), self.fixture("full.fnt").read_bytes())
            requested = page.requests()
            self.assertIn(host.url + "core.wasm", requested)
            for url in requested:
                self.assertTrue(url.startswith((host.url, "data:", "blob:")), url)

    def test_MakesNewFonts(self):
        page = self.page
        page.unfold("new-font-panel")
        for field, value in (("new-width", "12"), ("new-height", "10"), ("new-type", "double"),
                             ("new-name", "NEW")):
            page.set_value(field, value)
        page.click("new-font")
        self.assertIn("Areas  : 0", page.text("font-info"))
        for code in ("8141", "8140"):
            page.goto(code)
            page.click("add-code")
        page.click_dot(0, 11)  # the last dot of the row, before its pad bits
        page.click_dot(9, 0)
        saved = page.save("save-fnt", "NEW.fnt")
        glyph = bytearray(20)
        glyph[1], glyph[18] = 0x10, 0x80
        self.assertEqual(saved, b"FONTX2NEW\0\0\0\0\0" + bytes([12, 10, 1, 1, 0x40, 0x81, 0x41, 0x81])
                         + bytes(glyph) + bytes(20))
        # What the page's yaff text makes on the command line is the same font.
        yaff = page.save("save-yaff", "NEW.yaff")
        (self.work / "NEW.yaff").write_bytes(yaff)
        native("vindrel-conv", "NEW.yaff", "again.fnt", cwd=self.work)
        self.assertEqual((self.work / "again.fnt").read_bytes(), saved)

        page.unfold("new-font-panel")  # it folds once the font is made
        page.set_value("new-type", "single")
        page.set_value("new-width", "8")
        page.set_value("new-height", "16")
        page.click("new-font")
        self.assertEqual(page.save("save-fnt", "NEW.fnt"),
                         b"FONTX2NEW\0\0\0\0\0" + bytes([8, 16, 0]) + bytes(256 * 16))

    def test_AsksBeforeLosingEdits(self):
        page = self.page
        page.open(self.fixture("half.fnt"))
        self.assertFalse(page.would_ask_before_closing())
        page.goto("41")
        page.click_dot(2, 3)
        self.assertTrue(page.would_ask_before_closing())
        page.save("save-fnt", "half.fnt")
        self.assertFalse(page.would_ask_before_closing())
        # Opening another font asks too, and keeps the edits when told to.
        page.click_dot(2, 4)
        page.open(self.fixture("full.fnt"), edits="keep")
        self.assertIn("Type   : single-byte", page.text("font-info"))
        page.open(self.fixture("full.fnt"), edits="discard")
        self.assertIn("Type   : double-byte", page.text("font-info"))

    def assertInView(self, id, size):
        left, top, right, bottom = self.page.rect(id)
        self.assertGreater(right - left, 0, f"#{id} is not shown")
        self.assertGreaterEqual(left, 0, f"#{id} starts left of the window")
        self.assertGreaterEqual(top, 0, f"#{id} starts above the window")
        self.assertLessEqual(right, size[0], f"#{id} ends right of the window")
        self.assertLessEqual(bottom, size[1], f"#{id} ends below the window")

    def assertFits(self):
        """The document no wider than the window, the sheet's rows no wider
        than the sheet."""
        page = self.page
        width = page.viewport()[0]
        self.assertLessEqual(page.document_width(), width)
        inner = page.driver.execute_script(
            "const s = document.getElementById('sheet'); return [s.scrollWidth, s.clientWidth]")
        self.assertLessEqual(inner[0], inner[1])

    def test_WorkspaceFitsTheWindow(self):
        page = self.page
        for width, height in ((1400, 1000), (390, 844)):
            with self.subTest(size=(width, height)):
                page.emulate(width, height)
                page.open(self.fixture("jis.fnt"), edits="discard" if page.would_ask_before_closing() else None)
                page.goto("8ABF")
                size = page.viewport()
                self.assertInView("message", size)
                self.assertInView("sheet", size)
                self.assertFits()
                if width >= 700:
                    # The sheet and the editor side by side.
                    self.assertInView("editor", size)
                    self.assertLessEqual(page.rect("sheet")[2], page.rect("editor")[0])
                    page.screenshot(WEB / "screenshot-desktop.png")
                else:
                    # Two views, the status line kept: a cell tapped opens the editor.
                    self.assertEqual(page.rect("editor")[2] - page.rect("editor")[0], 0)
                    self._operation_click_cell("8AC0")
                    self.assertInView("editor", size)
                    self.assertInView("message", size)
                    self.assertIn("8AC0", page.text("editor-code"))
                    self.assertFits()
                    page.screenshot(WEB / "screenshot-phone.png")
                    page.click("view-sheet")
                    self.assertInView("sheet", size)
        # A resize lays the page out anew: from 1400 down to 700 and 320 and up again.
        for width, height in ((1400, 1000), (700, 900), (320, 640), (1400, 1000)):
            with self.subTest(resized=(width, height)):
                page.emulate(width, height)
                page.click("view-editor" if width < 700 else "zoom-in")
                if width >= 700:
                    page.click("zoom-out")
                size = page.viewport()
                self.assertInView("message", size)
                self.assertInView("editor", size)
                self.assertFits()

    def _operation_click_cell(self, code):
        page = self.page
        page._operation(lambda: page.driver.find_element(
            "css selector", f'#sheet [data-code="{code}"]').click(), f"cell {code}")

    def test_FindsGlyphsByTheirCharacter(self):
        page = self.page
        jis = self.fixture("jis.fnt")
        page.open(jis)
        for text in ("漢", "字は", "U+3042", "8140"):
            with self.subTest(text=text):
                page.goto(text)
                if text == "8140":
                    code = text
                elif text.startswith("U+"):
                    code = chr(int(text[2:], 16)).encode("cp932").hex().upper()
                else:
                    code = text[0].encode("cp932").hex().upper()
                char = bytes.fromhex(code).decode("cp932")
                self.assertEqual(page.selected_code(), code)
                self.assertIn(char, page.text("editor-title"))
                self.assertEqual(page.editor_dots(), read_glyph(jis, code.lower()))
                cell = page.driver.find_element("css selector", f'#sheet [data-code="{code}"]')
                self.assertEqual(cell.get_attribute("aria-label"), f"{code} {char}")
        # A character without a code in the font's encoding says so, and the
        # selection stays.
        page.goto("漢")
        page.goto("\U0001F600")
        self.assertEqual(page.selected_code(), "8ABF")
        self.assertIn("\U0001F600", page.text("message"))
        self.assertIn("no double-byte code", page.text("message"))
        # A single-byte font's characters: a letter not a hex digit, and the
        # half-width katakana.
        page.open(self.fixture("half.fnt"))
        for text, code in (("x", "78"), ("ｱ", "B1"), ("41", "41")):
            with self.subTest(text=text):
                page.goto(text)
                self.assertEqual(page.selected_code(), code)
                self.assertEqual(page.editor_dots(), read_glyph(self.fixture("half.fnt"), code.lower()))
                self.assertIn(bytes.fromhex(code).decode("cp932"), page.text("editor-title"))

    def sheet_captions(self):
        """The character shown under each cell the sheet has drawn, by code;
        None for a cell with none."""
        return self.page.driver.execute_script("""
            const out = {};
            for (const cell of document.querySelectorAll('#sheet [data-code], #sheet [data-lacking]')) {
              const caption = cell.querySelector('.cell-char');
              out[cell.dataset.code || cell.dataset.lacking] = caption ? caption.textContent : null;
            }
            return out;""")

    def test_SheetShowsEachGlyphsCharacter(self):
        page = self.page
        jis = self.fixture("jis.fnt")
        page.open(jis)
        page.goto("8ABF")
        # The caption of 8ABF: its character, under the glyph and not on it,
        # inside the sheet, in the page's own font and the row labels' muted colour.
        shown = page.driver.execute_script("""
            const cell = document.querySelector('#sheet [data-code="8ABF"]');
            const caption = cell.querySelector('.cell-char');
            const other = document.querySelector('#sheet [data-code="8AC0"] .cell-char');
            const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
            return {text: caption.textContent, hidden: caption.getAttribute('aria-hidden'),
                    caption: box(caption), cell: box(cell), sheet: box(document.getElementById('sheet')),
                    font: getComputedStyle(caption).fontFamily, page: getComputedStyle(document.body).fontFamily,
                    color: getComputedStyle(other).color, ink: getComputedStyle(document.body).color,
                    muted: getComputedStyle(document.querySelector('#sheet .row-label')).color};""")
        self.assertEqual(shown["text"], "漢")
        self.assertEqual(shown["hidden"], "true")  # the cell's name says it already
        caption, cell, sheet = shown["caption"], shown["cell"], shown["sheet"]
        self.assertGreaterEqual(caption[1], cell[3])
        self.assertGreater(caption[3] - caption[1], 0)
        self.assertLessEqual(caption[0], cell[0])
        self.assertGreaterEqual(caption[2], cell[2])
        self.assertTrue(sheet[0] <= caption[0] and caption[2] <= sheet[2] and sheet[1] <= caption[1] <= sheet[3])
        self.assertEqual(shown["font"], shown["page"])
        self.assertEqual(shown["color"], shown["muted"])
        self.assertNotEqual(shown["color"], shown["ink"])
        # Every cell drawn shows the character Shift-JIS (code page 932) gives
        # its code, also where a font holds cells no character is assigned.
        page.open(self.fixture("rows94.fnt"))
        for code in ("8140", "81AD", "8740", "889F", "EAA4", "ED40"):
            with self.subTest(code=code):
                page.goto(code)
                captions = self.sheet_captions()
                self.assertIn(code, captions)
                for shown_code, char in captions.items():
                    try:
                        expected = bytes.fromhex(shown_code).decode("cp932")
                    except UnicodeDecodeError:
                        expected = None
                    self.assertEqual(char, expected, shown_code)
                self.assertEqual(page.sheet_cell_dots(code), read_glyph(self.fixture("rows94.fnt"), code.lower()))
        # The switch takes the captions away, the glyphs drawn as before, the
        # selection kept; and back.
        page.goto("8ABF")
        def cell_size():
            left, top, right, bottom = page.rect("cell-" + str(0x8ABF))
            return [right - left, bottom - top]
        with_captions = cell_size()
        page.click("sheet-chars")
        self.assertEqual(page.driver.execute_script("return document.querySelectorAll('#sheet .cell-char').length"), 0)
        self.assertEqual(page.selected_code(), "8ABF")
        self.assertEqual(page.sheet_cell_dots("8ABF"), read_glyph(self.fixture("rows94.fnt"), "8abf"))
        self.assertFits()
        page.click("sheet-chars")
        self.assertEqual(self.sheet_captions()["8ABF"], "漢")
        self.assertEqual(cell_size(), with_captions)
        # A single-byte font's: letters and the half-width katakana; none for
        # the control codes.
        page.open(self.fixture("half.fnt"))
        for code, char in (("41", "A"), ("B1", "ｱ"), ("7E", "~"), ("01", None)):
            with self.subTest(code=code):
                page.goto(code)
                self.assertEqual(self.sheet_captions()[code], char)
                self.assertEqual(page.sheet_cell_dots(code), read_glyph(self.fixture("half.fnt"), code.lower()))

    def test_KeysActWhereTheyBelong(self):
        page = self.page
        page.open(self.fixture("full.fnt"))
        page.goto("8141")
        page.click_dot(0, 0)
        # Ctrl+S saves FONTX2 under the font's own name, from anywhere.
        page.focus("sheet")
        by_key = page.download(lambda: page.press(page.CONTROL, "s"), "full.fnt")
        self.assertEqual(by_key, page.save("save-fnt", "full.fnt"))
        self.assertNotEqual(by_key, self.fixture("full.fnt").read_bytes())
        page.focus("goto")
        self.assertEqual(page.download(lambda: page.press(page.CONTROL, "s"), "full.fnt"), by_key)

        # Ctrl+C in the sheet copies the glyph.
        page.goto("8142")
        copied = page.editor_dots()
        page.keys("sheet", page.CONTROL + "c")
        self.assertEqual(page.text("message"), "Copied 8142.")
        # Ctrl+C with text selected in the status line is the browser's copy:
        # the text goes, the glyph clipboard stays.
        page.goto("8143")
        report = page.text("message")
        page.driver.execute_script("""
            window.copiedText = null;
            document.addEventListener('copy', () => { window.copiedText = String(getSelection()); });
            const range = document.createRange();
            range.selectNodeContents(document.getElementById('message'));
            getSelection().removeAllRanges();
            getSelection().addRange(range);""")
        page.focus("message")
        page.press(page.CONTROL, "c")
        page.wait(lambda: page.driver.execute_script("return window.copiedText !== null"), "the copy")
        self.assertEqual(page.driver.execute_script("return window.copiedText"), report)
        self.assertEqual(page.text("message"), report)
        page.click("paste")
        self.assertEqual(page.editor_dots(), copied)

    def test_PreviewSetsTextInTheFont(self):
        page = self.page
        jis = self.fixture("jis.fnt")
        page.open(jis)
        self.assertNotEqual(page.value("preview-text", "value"), "")  # a sample of its own
        text = "漢字"
        codes = [c.encode("cp932").hex() for c in text]
        for scale in ("1", "2", "4"):
            with self.subTest(scale=scale):
                page.set_value("preview-scale", scale)
                page.set_value("preview-text", text)
                for i, code in enumerate(codes):
                    self.assertEqual(page.canvas_dots("preview", i * 16 * int(scale), 0, 16, 16, int(scale)),
                                     read_glyph(jis, code))
        # A dot edited shows in the preview at once, and the glyph at 1:1.
        page.set_value("preview-scale", "1")
        page.goto(text[1])
        page.click_dot(0, 0)
        page.click_dot(15, 15)
        edited = page.editor_dots()
        self.assertNotEqual(edited, read_glyph(jis, codes[1]))
        self.assertEqual(page.canvas_dots("preview", 16, 0, 16, 16, 1), edited)
        self.assertEqual(page.canvas_dots("preview", 0, 0, 16, 16, 1), read_glyph(jis, codes[0]))
        self.assertEqual(page.canvas_dots("glyph-actual", 0, 0, 16, 16, 1), edited)
        # A character the font lacks is marked.
        page.set_value("preview-text", "漢A")
        self.assertEqual(page.value("preview", "data-missing"), "1")
        self.assertIn("lacks A", page.value("preview", "aria-label"))

    def test_SavesSayWhatTheyLeaveOut(self):
        page = self.page
        folder = self.native_folder("rows94.fnt")
        page.open(self.fixture("rows94.fnt"))
        saved = page.save("save-bdf", "rows94.bdf")
        result = native("vindrel-conv", "rows94.fnt", "rows94.bdf", cwd=folder)
        self.assertEqual(saved, (folder / "rows94.bdf").read_bytes())
        summary = result.stderr.decode("utf-8")
        left_out = int(re.search(r", (\d+) glyphs left out$", summary.strip()).group(1))
        # The codes left out, by code page 932 (Python's own table): those of
        # no character, and those whose character a lower code has.
        font = self.fixture("rows94.fnt").read_bytes()
        area = [(int.from_bytes(font[18 + 4 * a: 20 + 4 * a], "little"),
                 int.from_bytes(font[20 + 4 * a: 22 + 4 * a], "little")) for a in range(font[17])]
        every = sorted(code for start, end in area for code in range(start, end + 1))
        seen, dropped = set(), []
        for code in every:
            try:
                char = code.to_bytes(2, "big").decode("cp932")
            except UnicodeDecodeError:
                char = None
            if char is None or char in seen or 0xE000 <= ord(char) <= 0xF8FF:
                dropped.append(code)
            if char is not None:
                seen.add(char)
        message = page.text("message")
        self.assertIn(f"leaves out {left_out} codes", message)
        self.assertEqual(len(dropped), left_out)
        runs = []
        for code in dropped:
            if runs and runs[-1][1] == code - 1:
                runs[-1][1] = code
            else:
                runs.append([code, code])
        listed = message.split("codes of the font: ")[1].split(". ")[0].split(", ")
        self.assertEqual(listed, [f"{a:04X}" if a == b else f"{a:04X}-{b:04X}" for a, b in runs])
        self.assertIn('"raw codes"', message)
        self.assertNotIn("--encoding", message)
        # Raw codes keep every glyph, as --encoding raw does.
        page.driver.execute_script("document.getElementById('save-raw').checked = true")
        saved = page.save("save-bdf", "rows94.bdf")
        native("vindrel-conv", "--encoding", "raw", "rows94.fnt", "rows94.bdf", cwd=folder)
        self.assertEqual(saved, (folder / "rows94.bdf").read_bytes())
        self.assertNotIn("leaves out", page.text("message"))

    def background(self):
        """The page's background as a luminance, 0 black to 1 white."""
        rgb = self.page.driver.execute_script(
            "return getComputedStyle(document.documentElement).backgroundColor.match(/\\d+/g).map(Number)")
        return (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]) / 255

    def test_FollowsTheSystemsDarkTheme(self):
        page = self.page
        self.assertGreater(self.background(), 0.5)
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        # The media query's change reaches the page's script after the style:
        # the switch's state is waited for, as the background is.
        page.wait(lambda: self.background() < 0.3 and page.value("theme", "aria-pressed") == "true",
                  "the dark theme and its switch")
        self.assertEqual(page.value("theme", "aria-pressed"), "true")
        # The switch overrides the system's theme, either way.
        page.element("theme").click()
        page.wait(lambda: self.background() > 0.5 and page.value("theme", "aria-pressed") == "false",
                  "the light theme and its switch")
        page.element("theme").click()
        page.wait(lambda: self.background() < 0.3 and page.value("theme", "aria-pressed") == "true",
                  "the dark theme and its switch again")

    def test_AccessibilityTreeNamesWhatIsSelected(self):
        page = self.page
        page.open(self.fixture("jis.fnt"))
        page.goto("漢")
        page.focus("sheet")
        nodes = page.ax_nodes()
        selected = [(role, name) for role, name, properties in nodes
                    if role == "gridcell" and properties.get("selected") is True]
        self.assertEqual(selected, [("gridcell", "8ABF 漢")])
        # A code the font lacks says so.
        self.assertIn("8A7F, not in the font", [name for role, name, _ in nodes if role == "gridcell"])
        # The status line is the live region, the font's details are not.
        live = {name: properties.get("live") for role, name, properties in nodes if properties.get("live")}
        self.assertIn("polite", live.values())
        self.assertEqual([role for role, name, properties in nodes if role == "status"], ["status"])
        info = page.text("font-info").split("\n")[0]
        for role, name, properties in nodes:
            if info in name:
                self.assertNotIn("live", properties)
        # Every canvas the tree shows has a name.
        for role, name, _ in nodes:
            if role in ("canvas", "Canvas", "img", "image"):
                self.assertNotEqual(name, "", role)
        # The editor's cursor is its active cell, named by row, column and dot.
        page.keys("editor", page.RIGHT, page.DOWN)
        self.assertEqual(page.value("editor", "aria-activedescendant"), "dot-1-1")
        names = [name for role, name, _ in page.ax_nodes() if role == "gridcell" and name.startswith("row 1, column 1,")]
        self.assertEqual(len(names), 1)

    def test_NameZoomAndUndo(self):
        page = self.page
        font = self.fixture("full.fnt").read_bytes()
        page.open(self.fixture("full.fnt"))
        # The font's name, 8 bytes in the header.
        page.set_value("font-name", "RENAMED")
        self.assertIn("Name   : RENAMED", page.text("font-info"))
        self.assertEqual(page.save("save-fnt", "full.fnt"), font[:6] + b"RENAMED\0" + font[14:])
        page.set_value("font-name", "TOO LONG NAME")
        self.assertIn("at most 8", page.text("message"))
        self.assertEqual(page.value("font-name", "value"), "RENAMED")
        page.click("undo")
        self.assertEqual(page.text("message"), "Undid the rename to RENAMED.")
        self.assertEqual(page.save("save-fnt", "full.fnt"), font)

        # Undo names the step and returns the view to it.
        page.goto("8141")
        page.click_dot(0, 0)
        page.goto("88FC")
        page.click("undo")
        self.assertEqual(page.text("message"), "Undid drawing in 8141.")
        self.assertEqual(page.selected_code(), "8141")
        self.assertIn("8141", page.sheet_codes())
        page.click("redo")
        self.assertEqual(page.text("message"), "Redid drawing in 8141.")

        # Zoom: smaller and larger, within the view.
        def sizes():
            return page.driver.execute_script(
                "return [document.querySelector('#editor .dot').getBoundingClientRect().width,"
                " document.querySelector('#sheet .cell').getBoundingClientRect().width]")
        start = sizes()
        page.click("zoom-out")
        page.click("zoom-out")
        smaller = sizes()
        self.assertLess(smaller[0], start[0])
        self.assertLess(smaller[1], start[1])
        self.assertFits()
        for _ in range(8):
            page.click("zoom-in")
        self.assertGreaterEqual(sizes()[0], start[0])
        self.assertFits()
        self.assertInView("editor", page.viewport())

    # ---- round two: selections, two fonts, tools, conversion, the device ----

    SIZES = ((1400, 1000), (390, 844))

    def at_both_sizes(self):
        """Each size in a subtest, the page laid out at it."""
        for width, height in self.SIZES:
            with self.subTest(size=(width, height)):
                self.page.emulate(width, height)
                yield width

    def reopen(self, path):
        page = self.page
        page.show("sheet")
        page.open(path, edits="discard" if page.would_ask_before_closing() else None)

    def test_SelectsRangesAndActsOnThemAll(self):
        page = self.page
        font = self.fixture("full.fnt").read_bytes()
        for _ in self.at_both_sizes():
            self.reopen(self.fixture("full.fnt"))
            # Shift+click: from the chosen cell to the one pressed.
            page.goto("8141")
            page.show("sheet")
            page.click_cell("8144", shift=True)
            self.assertEqual(page.selected_cells(), ["8141", "8142", "8143", "8144"])
            # Shift+arrows extend it; an arrow alone chooses one cell again.
            page.keys("sheet", Keys.SHIFT + page.RIGHT)
            self.assertEqual(page.selected_cells()[-1], "8145")
            page.keys("sheet", page.RIGHT)
            self.assertEqual(page.selected_cells(), ["8146"])
            # A drag selects the cells it passes, across rows and past a code
            # the font lacks (817F), which nothing changes.
            page.goto("8178")
            page.show("sheet")
            page.drag_cells("8178", "8182")
            self.assertEqual(page.selected_cells()[0], "8178")
            self.assertEqual(page.selected_cells()[-1], "8182")
            self.assertIn("817F", page.selected_cells())
            codes = [0x8178 + i for i in range(11) if 0x8178 + i != 0x817F]
            # Invert: every selected glyph, one step; saved, it is what the
            # command line makes of the same dots in yaff text.
            page.show("editor")
            page.click("invert")
            saved = page.save("save-fnt", "full.fnt")
            for code in codes:
                self.assertEqual(fontx2_glyph(saved, code),
                                 [[not d for d in row] for row in fontx2_glyph(font, code)], hex(code))
            folder = self.native_folder("full.fnt")
            native("vindrel-conv", "full.fnt", "full.yaff", cwd=folder)
            text = (folder / "full.yaff").read_text(encoding="utf-8")
            for code in codes:
                text = set_yaff_glyph(text, f"0x{code >> 8:02x}, 0x{code & 0xFF:02x}:", fontx2_glyph(saved, code))
            (folder / "edited.yaff").write_text(text, encoding="utf-8")
            native("vindrel-conv", "edited.yaff", "edited.fnt", cwd=folder)
            self.assertEqual(saved, (folder / "edited.fnt").read_bytes())
            page.click("undo")
            self.assertEqual(page.text("message"), "Undid inverting in 10 glyphs 8178-817E, 8180-8182.")
            self.assertEqual(page.save("save-fnt", "full.fnt"), font)
            # Rotate, bold, flip and shift: each on two glyphs at once.
            page.show("sheet")
            page.goto("8150")
            page.show("sheet")
            page.click_cell("8151", shift=True)
            page.show("editor")
            start = {code: fontx2_glyph(font, code) for code in (0x8150, 0x8151)}
            cases = [
                ("rotate", lambda g: [[g[15 - x][y] for x in range(16)] for y in range(16)]),
                ("bold", lambda g: [[g[y][x] or (x > 0 and g[y][x - 1]) for x in range(16)] for y in range(16)]),
                ("flip-h", lambda g: [row[::-1] for row in g]),
                ("shift-down", lambda g: [[False] * 16] + g[:-1]),
                ("clear", lambda g: [[False] * 16 for _ in g]),
            ]
            for button, expected in cases:
                page.click(button)
                saved = page.save("save-fnt", "full.fnt")
                for code, glyph in start.items():
                    self.assertEqual(fontx2_glyph(saved, code), expected(glyph), (button, hex(code)))
                page.click("undo")
            self.assertEqual(page.save("save-fnt", "full.fnt"), font)
            # Copy several, paste from the cell chosen on; cut leaves them blank.
            page.show("sheet")
            page.goto("8140")
            page.show("sheet")
            page.click_cell("8143", shift=True)
            page.keys("sheet", page.CONTROL + "c")
            self.assertEqual(page.text("message"), "Copied 4 glyphs 8140-8143.")
            page.goto("889F")
            page.keys("sheet", page.CONTROL + "v")
            self.assertEqual(page.text("message"), "Pasted 4 glyphs into 889F-88A2.")
            saved = page.save("save-fnt", "full.fnt")
            for i in range(4):
                self.assertEqual(fontx2_glyph(saved, 0x889F + i), fontx2_glyph(font, 0x8140 + i))
            self.assertEqual(fontx2_glyph(saved, 0x88A3), fontx2_glyph(font, 0x88A3))
            page.keys("sheet", page.CONTROL + "x")
            saved = page.save("save-fnt", "full.fnt")
            for i in range(4):
                self.assertEqual(fontx2_glyph(saved, 0x889F + i), [[False] * 16 for _ in range(16)])
            page.keys("sheet", page.CONTROL + "z")
            page.keys("sheet", page.CONTROL + "z")
            self.assertEqual(page.save("save-fnt", "full.fnt"), font)
            # Ctrl+A selects every glyph; Delete clears them all, one step.
            page.keys("sheet", page.CONTROL + "a")
            self.assertEqual(page.text("message"), "Selected all 202 glyphs.")
            page.keys("sheet", Keys.DELETE)
            saved = page.save("save-fnt", "full.fnt")
            self.assertEqual(saved[:18 + 12], font[:18 + 12])
            self.assertEqual(saved[18 + 12:], bytes(len(font) - 30))
            page.keys("sheet", page.CONTROL + "z")
            self.assertEqual(page.save("save-fnt", "full.fnt"), font)

    def test_TwoFontsSideBySide(self):
        page = self.page
        for width in self.at_both_sizes():
            self.reopen(self.fixture("full.fnt"))
            page.open_second(self.fixture("full2.fnt"))
            self.assertIn("Opened full2.fnt beside the font", page.text("message"))
            self.assertIn("8150", page.sheet_codes_of("second-sheet"))
            self.assertInView("second-sheet", page.viewport())
            if width >= 700:  # beside the first sheet, not under it
                self.assertLessEqual(page.rect("sheet")[2], page.rect("second-sheet")[0])
            self.assertFits()
            # A range selected beside and copied across: the merge of its codes.
            page.click_cell("8150", sheet="second-sheet")
            page.click_cell("8160", sheet="second-sheet", shift=True)
            self.assertEqual(len(page.selected_cells("second-sheet")), 17)
            page.click("copy-across")
            self.assertEqual(page.text("message"), "Copied 17 glyphs 8150-8160 from full2.fnt.")
            folder = self.native_folder("full.fnt", "full2.fnt")
            listing = native("vindrel", "full2.fnt", "full.fnt", "8150-8160", cwd=folder)
            self.assertEqual(page.text("message-detail"), listing.stdout.decode("shift_jis").rstrip("\n"))
            self.assertEqual(page.save("save-fnt", "full.fnt"), (folder / "full.fnt").read_bytes())
            # A list of codes and ranges, with stray spaces, merged in turn.
            page.merge(self.fixture("full2.fnt"), " 8140-817E,  8180-81FC 8200")
            for codes in ("8140-817E", "8180-81FC", "8200"):
                native("vindrel", "full2.fnt", "full.fnt", codes, cwd=folder)
            self.assertEqual(page.text("message"), "Copied 189 glyphs 8140-817E, 8180-81FC, 8200 from full2.fnt.")
            self.assertEqual(page.save("save-fnt", "full.fnt"), (folder / "full.fnt").read_bytes())
            # Codes the source lacks: named when the merge fails, skipped and
            # counted when asked.
            self.reopen(self.fixture("wide.fnt"))
            page.open_second(self.fixture("full.fnt"))
            page.merge(self.fixture("full.fnt"), "8140-81FC")
            self.assertIn("full.fnt has no glyph 817F", page.text("message"))
            self.assertIn("Code is not exist in Font file.[8140]", page.text("message"))
            page.merge(self.fixture("full.fnt"), "8140-81FC", skip=True)
            self.assertEqual(page.text("message"), "Copied 108 glyphs 8140-817E, 8180-81AC from full.fnt; "
                             "skipped 81 codes full.fnt lacks (817F, 81AD-81FC).")
            folder = self.native_folder("wide.fnt", "full.fnt")
            for codes in ("8140-817E", "8180-81AC"):
                native("vindrel", "full.fnt", "wide.fnt", codes, cwd=folder)
            self.assertEqual(page.save("save-fnt", "wide.fnt"), (folder / "wide.fnt").read_bytes())
            # An outline font beside, converted with the settings; copy and
            # paste across as well as merge.
            page.set_options(["--size", "16", "--codes", "8140-81AC"])
            page.open_second(IPA_GOTHIC)
            page.set_options([])
            self.assertIn("Opened ipag.fnt beside the font", page.text("message"))
            page.click_cell("8141", sheet="second-sheet")
            page.keys("second-sheet", page.CONTROL + "c")
            page.goto("8142")
            page.show("sheet")
            page.keys("sheet", page.CONTROL + "v")
            shutil.copyfile(IPA_GOTHIC, folder / IPA_GOTHIC.name)
            native("vindrel-conv", "--size", "16", "--codes", "8140-81AC", IPA_GOTHIC.name, "ipag.fnt", cwd=folder)
            self.assertEqual(fontx2_glyph(page.save("save-fnt", "wide.fnt"), 0x8142),
                             fontx2_glyph((folder / "ipag.fnt").read_bytes(), 0x8141))
            page.click("second-close")
            self.assertEqual(page.rect("second-sheet")[2] - page.rect("second-sheet")[0], 0)

    def test_DrawingTools(self):
        page = self.page
        blank = [[False] * 16 for _ in range(16)]
        for _ in self.at_both_sizes():
            self.reopen(self.fixture("full.fnt"))
            page.goto("8141")
            page.show("editor")
            page.click("clear")
            expected = [row[:] for row in blank]
            # A line: every dot from one end to the other, wherever the
            # pointer went between them, one step.
            page.click("tool-line")
            page.drag_dots((0, 0), (5, 5), via=(0, 9))
            for i in range(6):
                expected[i][i] = True
            self.assertEqual(page.editor_dots(), expected)
            # A rectangle's outline, then a filled one.
            page.keys("editor", "r")
            self.assertEqual(page.value("tool-rect", "aria-pressed"), "true")
            page.drag_dots((8, 2), (12, 6))
            for row in range(8, 13):
                for col in range(2, 7):
                    expected[row][col] = row in (8, 12) or col in (2, 6)
            self.assertEqual(page.editor_dots(), expected)
            # The fill: the inside of the outline, and no further.
            page.keys("editor", "f")
            page.click_dot(10, 4)
            for row in range(9, 12):
                for col in range(3, 6):
                    expected[row][col] = True
            self.assertEqual(page.editor_dots(), expected)
            page.click("undo")
            for row in range(9, 12):
                for col in range(3, 6):
                    expected[row][col] = False
            self.assertEqual(page.editor_dots(), expected)
            page.click("tool-rect-filled")
            page.drag_dots((1, 10), (3, 14))
            for row in range(1, 4):
                for col in range(10, 15):
                    expected[row][col] = True
            self.assertEqual(page.editor_dots(), expected)
            # Select and move: the filled block picked and dragged 4 down, 1 left.
            page.keys("editor", "s")
            page.drag_dots((1, 10), (3, 14))
            page.drag_dots((2, 12), (6, 11))
            for row in range(1, 4):
                for col in range(10, 15):
                    expected[row][col] = False
            for row in range(5, 8):
                for col in range(9, 14):
                    expected[row][col] = True
            self.assertEqual(page.editor_dots(), expected)
            page.click("undo")
            self.assertEqual(page.text("message"), "Undid moving dots in 8141.")
            page.click("tool-pencil")
            # The keys: the next and previous glyph, Esc back to the sheet,
            # Home and End there.
            page.keys("editor", "]")
            self.assertEqual(page.selected_code(), "8142")
            page.keys("editor", Keys.PAGE_DOWN)
            self.assertEqual(page.selected_code(), "8143")
            page.keys("editor", "[")
            self.assertEqual(page.selected_code(), "8142")
            page.keys("editor", Keys.ESCAPE)
            self.assertEqual(page.driver.execute_script("return document.activeElement.id"), "sheet")
            self.assertInView("sheet", page.viewport())
            page.keys("sheet", Keys.END)
            self.assertEqual(page.selected_code(), "88FC")
            page.keys("sheet", Keys.HOME)
            self.assertEqual(page.selected_code(), "8140")
            # Shift, flip and invert by keys in the editor.
            page.goto("8142")
            page.show("editor")
            start = page.editor_dots()
            page.keys("editor", Keys.SHIFT + page.DOWN)
            self.assertEqual(page.editor_dots(), [[False] * 16] + start[:-1])
            page.keys("editor", "h")
            self.assertEqual(page.editor_dots(), [row[::-1] for row in [[False] * 16] + start[:-1]])
            page.keys("editor", "i")
            self.assertEqual(page.editor_dots(), [[not d for d in row[::-1]] for row in [[False] * 16] + start[:-1]])

    def test_ConversionIsPartOfOpening(self):
        page = self.page
        folder = self.work / "native"
        folder.mkdir(exist_ok=True)
        shutil.copyfile(IPA_GOTHIC, folder / IPA_GOTHIC.name)
        for _ in self.at_both_sizes():
            page.set_options([])
            page.show("sheet")
            # An outline font asks for its size, with a sample, before it opens.
            page.element("font-file").send_keys(str(IPA_GOTHIC))
            page.wait(lambda: page.driver.execute_script("return document.getElementById('convert-dialog').open"),
                      "the conversion dialog")
            page.wait(lambda: page.value("convert-sample", "data-height") == "16", "the sample at 16")
            self.assertIn("16 x 16", page.value("convert-sample", "aria-label"))
            self.assertInView("convert-again", page.viewport())
            self.assertInView("size", page.viewport())
            # A change of the settings shows in the sample at once.
            page.set_value("size", "24")
            page.wait(lambda: page.value("convert-sample", "data-height") == "24", "the sample at 24")
            page.set_value("codes", "8140-81FF")
            page.click("convert-again")
            self.assertFalse(page.driver.execute_script("return document.getElementById('convert-dialog').open"))
            self.assertIn("Opened ipag.ttf: ", page.text("message"))
            self.assertIn("Cell   : 24 x 24 dots", page.text("font-info"))
            native("vindrel-conv", "--size", "24", "--codes", "8140-81FF", IPA_GOTHIC.name, "ipag.fnt", cwd=folder)
            self.assertEqual(page.save("save-fnt", "ipag.fnt"), (folder / "ipag.fnt").read_bytes())
            # Convert again: a new size applied to the open input, not chosen again.
            page.click("conversion")
            self.assertEqual(page.text("convert-again"), "Convert again")
            page.set_value("size", "12")
            page.click("convert-again")
            self.assertIn("Cell   : 12 x 12 dots", page.text("font-info"))
            native("vindrel-conv", "--size", "12", "--codes", "8140-81FF", IPA_GOTHIC.name, "ipag.fnt", cwd=folder)
            self.assertEqual(page.save("save-fnt", "ipag.fnt"), (folder / "ipag.fnt").read_bytes())
            # Unicode: the captions, Go to and the preview by the font's own codes.
            page.click("conversion")
            page.set_value("size", "16")
            page.set_value("encoding", "unicode")
            page.set_value("codes", "20-7E,A0-FF,3040-309F")
            page.click("convert-again")
            self.assertIn("Codes  : Unicode", page.text("font-info"))
            page.goto("é")
            self.assertEqual(page.selected_code(), "00E9")
            self.assertEqual(self.sheet_captions()["00A1"], "¡")
            page.set_value("preview-text", "éあ")
            self.assertEqual(page.value("preview", "data-missing"), "0")
            native("vindrel-conv", "--size", "16", "--encoding", "unicode", "--codes", "20-7E,A0-FF,3040-309F",
                   IPA_GOTHIC.name, "ipag.fnt", cwd=folder)
            unicode_font = (folder / "ipag.fnt").read_bytes()
            self.assertEqual(page.canvas_dots("preview", 16 * 2, 0, 16, 16, 2), fontx2_glyph(unicode_font, 0x3042))
            # The encoding's words: the menu that keeps the input's codes.
            page.click("conversion")
            page.set_value("encoding", "")
            page.set_value("codes", "")
            page.click("convert-close")
        # The converter's words name the control that does it when opening:
        # the Encoding menu keeps the input's codes, not the Save menu's box.
        page.set_options(["--encoding", "sjis"])
        self.reopen(SPLEEN)
        page.set_options([])
        message = page.text("message")
        self.assertIn('686 glyphs left out: their codes have no Shift-JIS code (code page 932): ', message)
        self.assertIn('; Encoding "the input\'s own codes" keeps the input\'s codes', message)
        self.assertIn("the Type field double makes the full-width font of the pair\n", message)
        self.assertNotIn("raw codes", message)
        self.assertNotIn("--", message)
        # A single-byte font: a code of four digits is none of its codes.
        self.reopen(self.fixture("half.fnt"))
        page.goto("8140")
        self.assertIn("8140 is no code of a single-byte font", page.text("message"))
        self.assertEqual(page.selected_code(), "41")
        # A picture that is no sheet: no word of a tool the user never ran.
        import zlib, struct  # noqa: E401
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        picture = self.work / "photo.png"
        picture.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0)) +
                            chunk(b"IDAT", zlib.compress(b"".join(b"\0" + b"\xff" * 12 for _ in range(4)))) +
                            chunk(b"IEND", b""))
        page.open(picture)
        self.assertIn("photo.png is a picture, not a sheet of glyphs", page.text("message"))
        self.assertNotIn("vindrel-conv", page.text("message"))

    def test_DeviceScreenIsTheFirmwares(self):
        page = self.page
        text = "温度 23.5℃ OK ☃"
        # The firmware's own example, built from the same fonts as C arrays.
        build = self.work / "show_text"
        build.mkdir()
        shutil.copyfile(self.fixture("half.fnt"), build / "HALF16.FNT")
        shutil.copyfile(self.fixture("jis.fnt"), build / "FULL16.FNT")
        native("vindrel-conv", "--header", "HALF16.FNT", "half16.c", cwd=build)
        native("vindrel-conv", "--header", "FULL16.FNT", "full16.c", cwd=build)
        native("vindrel-conv", "--map", "--header", "HALF16.FNT", "FULL16.FNT", "text_map.c", cwd=build)
        firmware = Path(__file__).resolve().parents[2] / "firmware"
        subprocess.run(["cc", "-std=c99", "-O1", f"-I{firmware}", "-I.", str(firmware / "examples" / "show_text.c"),
                        "half16.c", "full16.c", "text_map.c", str(firmware / "vfontx.c"), "-o", "show_text"],
                       cwd=build, check=True)
        shown = subprocess.run([str(build / "show_text"), text], cwd=build, capture_output=True, check=True)
        lines = shown.stdout.decode("ascii").splitlines()
        rows = [[c == "#" for c in line] for line in lines[:-1]]
        self.assertIn("characters", lines[-1])
        # The flash of the fonts cut to the text and their map.
        (build / "text.txt").write_text(text, encoding="utf-8")
        native("vindrel-conv", "--text", "text.txt", "--allow-missing", "HALF16.FNT", "h.fnt", cwd=build)
        native("vindrel-conv", "--text", "text.txt", "--allow-missing", "FULL16.FNT", "f.fnt", cwd=build)
        native("vindrel-conv", "--map", "h.fnt", "f.fnt", "t.map", cwd=build)
        flash = sum((build / name).stat().st_size for name in ("h.fnt", "f.fnt", "t.map"))
        for _ in self.at_both_sizes():
            self.reopen(self.fixture("jis.fnt"))
            page.open_second(self.fixture("half.fnt"))
            page.show("editor")
            page.set_value("device-panel", "320x240")
            page.set_value("device-text", text)
            page.wait(lambda: page.value("device-preview", "aria-label").startswith(f'"{text}"'), "the device screen")
            page.wait(lambda: page.value("device-info", "data-flash") == str(flash), "the flash figures")
            scale = int(page.value("device-preview", "data-scale"))
            self.assertEqual(page.canvas_dots("device-preview", 0, 0, len(rows[0]), len(rows), scale), rows)
            # Past the text, the screen is blank to its edge.
            self.assertEqual(page.canvas_dots("device-preview", len(rows[0]) * scale, 0, 320 - len(rows[0]), 16, scale),
                             [[False] * (320 - len(rows[0]))] * 16)
            self.assertEqual(page.value("device-preview", "data-missing"), "1")  # the snowman, as the box
            self.assertIn(f"Flash for this text: {flash} bytes", page.text("device-info"))
            # The picture of two fonts side by side and the device's screen web/README.md names.
            page.driver.execute_script("document.getElementById('device-preview').scrollIntoView({block: 'center'})")
            page.screenshot(WEB / ("screenshot-beside.png" if not page.narrow() else "screenshot-beside-phone.png"))
            # A smaller panel: lines broken after the last space that fits.
            page.set_value("device-panel", "128x64")
            page.wait(lambda: page.value("device-preview", "width") == str(128 * int(page.value("device-preview", "data-scale"))),
                      "the 128 x 64 panel")
            self.assertIn("in 2 lines", page.text("device-info"))
            self.assertIn("Frame buffer: 16384 bytes", page.text("device-info"))
            page.set_value("device-depth", "1")
            page.wait(lambda: "Frame buffer: 1024 bytes" in page.text("device-info"), "the mono frame buffer")
            page.set_value("device-depth", "16")
            # An edit shows on the device's screen.
            page.set_value("device-panel", "320x240")
            page.set_value("device-text", "温")
            page.goto("温")
            page.show("editor")
            page.click("invert")
            page.wait(lambda: page.canvas_dots("device-preview", 0, 0, 16, 16, int(page.value("device-preview", "data-scale")))
                      == page.editor_dots(), "the edit on the device")
            page.click("undo")

    def test_FirstScreenAndPhone(self):
        page = self.page
        # The empty sheet: a drop target with Open and New in it; the controls
        # that need a font are off.
        self.assertInView("empty", page.viewport())
        self.assertEqual(page.driver.execute_script(
            "return [...document.querySelectorAll('#empty label[for=\"font-file\"], #empty #empty-new')].length"), 2)
        for id in ("check", "merge", "save-fnt", "goto", "zoom-in", "second-file", "copy-across"):
            self.assertEqual(page.value(id, "disabled"), "true", id)
        self.assertEqual(page.value("save-menu", "aria-disabled"), "true")
        for width in self.at_both_sizes():
            page.show("sheet")
            page.driver.execute_script("location.reload()")
            page.wait(lambda: page.driver.execute_script("return document.body.dataset.ready === '1'"), "the reload")
            # A font dropped anywhere opens.
            page.drop(self.fixture("full.fnt"), id="sheet-panel")
            self.assertIn("Glyphs : 202", page.text("font-info"))
            self.assertEqual(page.rect("empty")[2] - page.rect("empty")[0], 0)
            for id in ("check", "merge", "save-fnt", "goto", "zoom-in", "second-file"):
                self.assertEqual(page.value(id, "disabled"), None, id)
            # The toolbar in one or two rows.
            button = page.rect("check")
            self.assertLessEqual(page.rect("toolbar")[3] - page.rect("toolbar")[1], 2 * (button[3] - button[1]) + 24)
            # Zoom: fewer glyphs a row as it grows, and it says when it can grow no more.
            def columns():
                return page.driver.execute_script(
                    "return document.querySelector('#sheet .sheet-row').querySelectorAll('.cell').length")
            seen = [columns()]
            for _ in range(40):
                page.click("zoom-in")
                seen.append(columns())
                if "largest" in page.text("message"):
                    break
            self.assertIn("largest", page.text("message"))
            self.assertEqual(seen, sorted(seen, reverse=True))
            self.assertLess(seen[-1], seen[0])
            self.assertEqual(page.value("zoom-in", "aria-disabled"), "true")
            self.assertFits()
            page.click("zoom-out")
            self.assertEqual(page.value("zoom-in", "aria-disabled"), "false")
            page.screenshot(WEB / f"screenshot-{'desktop' if width >= 700 else 'phone'}-zoomed.png")
            for _ in range(len(seen)):
                page.click("zoom-out")
        # The dark theme is whole: the frames, the sheets, the menus and the
        # dialog; glyphs stay black on white in their cells.
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        page.wait(lambda: page.value("theme", "aria-pressed") == "true", "the dark theme")
        page.open_second(self.fixture("full2.fnt"))
        page.reveal("save-fnt")
        for selector, what in ((".preview-box", "background-color"), (".device-box", "background-color"),
                               ("#sheet", "background-color"), ("#second-sheet", "background-color"),
                               ("#save-menu .pop-body", "background-color"), ("#convert-dialog", "background-color"),
                               ("#glyph-actual", "border-top-color"),
                               ("#sheet .cell:not(.selected):not(.picked)", "border-top-color"),
                               (".editor-panel", "background-color"), ('#editor .dot[data-set="0"]', "background-color")):
            with self.subTest(part=selector):
                self.assertLess(self.luminance(selector, what), 0.3)
        page.screenshot(WEB / "screenshot-dark.png")

    def luminance(self, selector, what):
        rgb = self.page.driver.execute_script(
            "return getComputedStyle(document.querySelector(arguments[0])).getPropertyValue(arguments[1])"
            ".match(/\\d+/g).map(Number)", selector, what)
        return (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]) / 255


def set_yaff_glyph(text, label, dots):
    """The yaff text with the glyph under `label` drawn as `dots`."""
    lines = text.split("\n")
    at = lines.index(label) + 1
    while not lines[at].startswith("    "):
        at += 1
    for row in dots:
        lines[at] = "    " + "".join("@" if dot else "." for dot in row)
        at += 1
    return "\n".join(lines)


def index_of(font, code):
    """The glyph index of `code` in a double-byte FONTX2 font's bytes."""
    index = 0
    for area in range(font[17]):
        start = int.from_bytes(font[18 + 4 * area: 20 + 4 * area], "little")
        end = int.from_bytes(font[20 + 4 * area: 22 + 4 * area], "little")
        if start <= code <= end:
            return index + code - start
        index += end - start + 1
    raise KeyError(hex(code))


if __name__ == "__main__":
    unittest.main()
