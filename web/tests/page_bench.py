#!/usr/bin/env python3
"""The page's figures: its weight, the time from opening a full JIS X 0208
16 x 16 font to its sheet on screen in headless Chromium, and a conversion of
every JIS X 0208 character of IPA Gothic in the page against vindrel-conv
natively. It prints figures and the goals beside them; it fails only when
it cannot measure.

Goals: under 2 MB plain; under 300 ms to the sheet; an edit to a dot
repainted (the editor, the sheet's cell, the glyph at 1:1 and the text
preview) in under 16 ms; at most 2 x native; a paste of 94 glyphs, a merge
of a selection of 94 and the device's screen of 100 characters each under
100 ms."""
import gzip
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from page_driver import NATIVE, WEB, Page  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

IPA_GOTHIC = Path("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")
JIS_X0208 = ["--size", "16", "--codes", "8140-84BE,889F-9872,989F-EAA4"]
ROUNDS = 5


def weight(path):
    data = path.read_bytes()
    return len(data), len(gzip.compress(data, 9))


def kib(size):
    return f"{size / 1024:8.1f} KiB"


class Bench(unittest.TestCase):
    def test_figures(self):
        print("\n== page weight (plain, gzipped)")
        plain, packed = weight(WEB / "vindrel.html")
        print(f"vindrel.html (all in one)  {kib(plain)}  {kib(packed)}   goal: under 2048 KiB plain")
        site_plain = site_packed = 0
        for name in ("index.html", "page.js", "page.css", "core.js", "core.wasm"):
            plain, packed = weight(WEB / "site" / name)
            site_plain += plain
            site_packed += packed
            print(f"site/{name:22s}{kib(plain)}  {kib(packed)}")
        print(f"site/ in all               {kib(site_plain)}  {kib(site_packed)}")

        work = Path(tempfile.mkdtemp(prefix="vindrel-web-bench-"))
        self.addCleanup(shutil.rmtree, work, True)
        subprocess.run([str(NATIVE / "web" / "vindrel_web_fixtures"), str(work)], check=True)
        page = Page(self, WEB / "vindrel.html", work / "downloads")

        print("\n== a JIS X 0208 16 x 16 font (6879 glyphs) opened to its sheet on screen")
        inside, outside = [], []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            page.open(work / "jis.fnt")
            outside.append((time.perf_counter() - start) * 1000)
            inside.append(page.measure("vindrel-open-to-sheet"))
        print(f"in the page (file read to frame drawn): median {statistics.median(inside):6.1f} ms "
              f"(min {min(inside):.1f})   goal: under 300 ms")
        print(f"as the test driver sees it:             median {statistics.median(outside):6.1f} ms")

        print("\n== a dot of that font edited: the time from the press to the next frame")
        page.goto("8ABF")
        page.set_value("preview-text", "漢字とかなの見本、ＦＯＮＴＸ２漢字とかなの見本")
        edits = page.run_async("""
            const done = arguments[arguments.length - 1];
            const dot = document.querySelector('#editor [data-row="3"][data-col="4"]');
            const box = dot.getBoundingClientRect();
            const at = {clientX: box.left + 2, clientY: box.top + 2, bubbles: true, pointerId: 1,
                        isPrimary: true, button: 0, buttons: 1};
            const times = [[], []];
            const once = (left) => {
              if (left === 0) { done(times); return; }
              const start = performance.now();
              dot.dispatchEvent(new PointerEvent('pointerdown', at));
              dot.dispatchEvent(new PointerEvent('pointerup', at));
              times[0].push(performance.now() - start);
              requestAnimationFrame(() => {
                times[1].push(performance.now() - start);
                setTimeout(() => once(left - 1), 0);
              });
            };
            once(21);""")
        script, frame = edits
        print(f"the page's work (the core, editor, cell, 1:1 glyph, preview): median "
              f"{statistics.median(script):6.2f} ms (max {max(script):.2f})")
        print(f"press to the next frame:                                     median "
              f"{statistics.median(frame):6.2f} ms (max {max(frame):.2f})   goal: under 16 ms")

        print("\n== many glyphs at once in that font, the page's own measure of its work")
        # 94 glyphs (8140-817E and 8180-819E) selected in the same font
        # beside it, copied and pasted from 889F on, then merged across.
        page.open(work / "jis.fnt", edits="discard" if page.would_ask_before_closing() else None)
        page.open_second(work / "jis.fnt")
        pastes, merges, devices = [], [], []
        for _ in range(ROUNDS):
            page.keys("second-sheet", Keys.HOME)
            page.click_cell("819E", sheet="second-sheet", shift=True)
            page.keys("second-sheet", page.CONTROL + "c")
            copied = page.text("message")
            page.goto("889F")
            page.keys("sheet", page.CONTROL + "v")
            pastes.append(page.measure("vindrel-paste"))
            page.click("copy-across")
            merges.append(page.measure("vindrel-merge"))
            merged = page.text("message")
            page.click("undo")
            page.click("undo")
        print(f"{copied}  {merged}")
        print(f"a paste of 94 glyphs:            median {statistics.median(pastes):6.2f} ms "
              f"(max {max(pastes):.2f})   goal: under 100 ms")
        print(f"a merge of a selection of 94:    median {statistics.median(merges):6.2f} ms "
              f"(max {max(merges):.2f})   goal: under 100 ms")
        base = ("漢字とかなの見本、ＦＯＮＴＸ２ 温度 23.5℃ OK " * 4)[:99]
        page.set_value("device-panel", "480x320")
        for round in range(ROUNDS):
            text = base + "ABCDE"[round]
            page.set_value("device-text", text)
            page.wait(lambda: (page.value("device-preview", "aria-label") or "").startswith(f'"{text}"'),
                      "the device's screen")
            devices.append(page.measure("vindrel-device"))
        print(f"the device's screen, {len(text)} characters on 480 x 320: median "
              f"{statistics.median(devices):6.2f} ms (max {max(devices):.2f})   goal: under 100 ms")

        print("\n== every JIS X 0208 character of IPA Gothic at 16 x 16")
        page.set_options(JIS_X0208)
        in_page = []
        for _ in range(ROUNDS):
            page.open(IPA_GOTHIC, edits="discard" if page.would_ask_before_closing() else None)
            in_page.append(page.measure("vindrel-conversion"))
        shutil.copyfile(IPA_GOTHIC, work / IPA_GOTHIC.name)
        natively = []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            subprocess.run([str(NATIVE / "vindrel-conv"), *JIS_X0208, IPA_GOTHIC.name, "ipag.fnt"],
                           cwd=work, check=True, capture_output=True)
            natively.append((time.perf_counter() - start) * 1000)
        page_ms, native_ms = statistics.median(in_page), statistics.median(natively)
        print(f"in the page: median {page_ms:7.1f} ms;  vindrel-conv natively: median {native_ms:7.1f} ms;  "
              f"{page_ms / native_ms:.2f} x   goal: at most 2 x")


if __name__ == "__main__":
    unittest.main()
