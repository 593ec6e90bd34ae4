"""What the page's browser tests and its benchmark share: the page in a
headless Chromium, driven by its controls' ids, and the native tools."""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import NoAlertPresentException

WEB = Path(os.environ.get("VINDREL_WEB_DIR", "build-web")).resolve()
NATIVE = Path(os.environ.get("VINDREL_NATIVE_DIR", WEB / "native")).resolve()
CHROMIUM = os.environ.get("VINDREL_CHROMIUM") or shutil.which("chromium") or "chromium"
CHROMEDRIVER = os.environ.get("VINDREL_CHROMEDRIVER") or shutil.which("chromedriver") or "chromedriver"
WAIT_SECONDS = 60


def temporary_folder(test):
    folder = Path(tempfile.mkdtemp(prefix="vindrel-web-"))
    test.addCleanup(shutil.rmtree, folder, True)
    return folder


def native(tool, *args, cwd, status=0):
    """Runs a native tool in `cwd`; its exit status must be `status`."""
    result = subprocess.run([str(NATIVE / tool), *map(str, args)], cwd=cwd, capture_output=True)
    if result.returncode != status:
        raise AssertionError(f"{tool} {' '.join(map(str, args))} ended {result.returncode}, not {status}:\n"
                             f"{result.stdout.decode(errors='replace')}{result.stderr.decode(errors='replace')}")
    return result


def fontx2_glyph(data, code):
    """The glyph of `code` in FONTX2 bytes, rows of True for a set dot, read
    by the layout of the format (a test's own reading, not the tool's)."""
    width, height, kind = data[14], data[15], data[16]
    row_bytes = (width + 7) // 8
    size = row_bytes * height
    if kind == 0:
        at = 17 + code * size
    else:
        index = 0
        at = None
        for area in range(data[17]):
            start = int.from_bytes(data[18 + 4 * area: 20 + 4 * area], "little")
            end = int.from_bytes(data[20 + 4 * area: 22 + 4 * area], "little")
            if start <= code <= end:
                at = 18 + 4 * data[17] + (index + code - start) * size
                break
            index += end - start + 1
        if at is None:
            raise KeyError(hex(code))
    return [[bool(data[at + y * row_bytes + x // 8] & (0x80 >> (x % 8))) for x in range(width)]
            for y in range(height)]


def read_glyph(font, code):
    """The glyph of `code` (hex, lower case) as vindrel-show draws it: rows of
    True for a set dot."""
    result = native("vindrel-show", Path(font).name, code, cwd=Path(font).parent)
    lines = result.stdout.decode("ascii").split("\n")
    at = lines.index(code) + 1
    rows = []
    while at < len(lines) and lines[at] and set(lines[at]) <= {"#", "."}:
        rows.append([c == "#" for c in lines[at]])
        at += 1
    return rows


class Page:
    """The page in a headless Chromium of its own, downloads into a folder."""

    CONTROL = Keys.CONTROL
    RIGHT = Keys.ARROW_RIGHT
    DOWN = Keys.ARROW_DOWN

    def __init__(self, test, url, downloads):
        self.downloads = Path(downloads)
        self.downloads.mkdir(parents=True, exist_ok=True)
        profile = tempfile.mkdtemp(prefix="vindrel-chromium-")
        test.addCleanup(shutil.rmtree, profile, True)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=1400,1000", f"--user-data-dir={profile}"):
            options.add_argument(flag)
        # Chromium will not start as root with its sandbox; users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.add_experimental_option("prefs", {
            "download.default_directory": str(self.downloads),
            "download.prompt_for_download": False,
        })
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        test.addCleanup(self.driver.quit)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        self._requests = []
        self.driver.get(url if "://" in str(url) else Path(url).resolve().as_uri())
        self.wait(lambda: self.driver.execute_script("return document.body.dataset.ready === '1'"),
                  "the page to load its core")

    def wait(self, condition, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {WAIT_SECONDS} s for {what}; the page says: "
                                     f"{self.text('message')!r}")
            time.sleep(0.01)

    def operations(self):
        return int(self.driver.execute_script("return Number(document.body.dataset.operations || 0)"))

    # Does `action`, then waits until the page has finished one more operation.
    def _operation(self, action, what):
        count = self.operations()
        action()
        self.wait(lambda: self.operations() > count, what)

    def element(self, id):
        return self.driver.find_element(By.ID, id)

    def text(self, id):
        return self.driver.execute_script("return document.getElementById(arguments[0]).textContent", id)

    def value(self, id, attribute):
        return self.element(id).get_attribute(attribute)

    def set_value(self, id, text):
        self.driver.execute_script(
            "const e = document.getElementById(arguments[0]); e.value = arguments[1];"
            "e.dispatchEvent(new Event('input')); e.dispatchEvent(new Event('change'));", id, text)

    def set_options(self, options):
        fields = {"--size": "size", "--type": "type", "--encoding": "encoding", "--codes": "codes",
                  "--face": "face", "--pixel-size": "pixel-size", "--offset": "offset"}
        for field in fields.values():
            self.set_value(field, "")
        for flag, value in zip(options[::2], options[1::2]):
            self.set_value(fields[flag], value)

    def open(self, path, edits=None):
        """Opens a font; with edits not saved, the page asks first, and
        `edits` is the answer: "discard" or "keep"."""
        def choose():
            self.element("font-file").send_keys(str(Path(path).resolve()))
            if edits is not None:
                self.wait(lambda: self._alert() is not None, "the page to ask")
                alert = self._alert()
                alert.accept() if edits == "discard" else alert.dismiss()
        self._operation(choose, f"{path} to open")

    def _alert(self):
        try:
            alert = self.driver.switch_to.alert
            alert.text
            return alert
        except NoAlertPresentException:
            return None

    def drop(self, path, id="drop"):
        """Drops a file on an element, as a file dragged from the desktop is."""
        data = base64.b64encode(Path(path).read_bytes()).decode()
        self._operation(lambda: self.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], arguments[2]));
            const target = document.getElementById(arguments[0]);
            for (const type of ['dragenter', 'dragover', 'drop'])
              target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}));""",
            id, data, Path(path).name), f"{path} dropped")

    def click(self, id):
        self.reveal(id)
        self._operation(lambda: self.element(id).click(), f"#{id}")

    def reveal(self, id):
        """Opens the folded menu (a details element) that holds an element, as
        a user opens it to reach what is in it."""
        self.driver.execute_script("""
            const menu = document.getElementById(arguments[0]).closest('details');
            if (menu && !menu.open) menu.querySelector('summary').click();""", id)

    def unfold(self, id):
        """Opens a folded part of the page (a details element) by its summary."""
        if self.element(id).get_attribute("open") is None:
            self.element(id).find_element(By.TAG_NAME, "summary").click()

    def goto(self, code):
        self.show("sheet")
        self.set_value("goto", code)
        self._operation(lambda: self.element("goto").send_keys(Keys.ENTER), f"code {code}")

    def keys(self, id, *keys):
        self.element(id).send_keys(*keys)
        self.wait(lambda: self.driver.execute_script("return document.body.dataset.busy === '0'"),
                  f"keys in #{id}")

    def dot(self, row, col):
        return self.driver.find_element(By.CSS_SELECTOR, f'#editor [data-row="{row}"][data-col="{col}"]')

    def click_dot(self, row, col):
        self._operation(lambda: self.dot(row, col).click(), f"dot {row}, {col}")

    def drag_dots(self, start, end, via=None):
        """A drag in the editor from dot `start` to `end`, by `via` on the way."""
        chain = ActionChains(self.driver)
        chain.click_and_hold(self.dot(*start))
        if via is not None:
            chain.move_to_element(self.dot(*via))
        chain.move_to_element(self.dot(*end)).release()
        self._operation(chain.perform, f"a drag from {start} to {end}")

    def editor_dots(self):
        return self.driver.execute_script("""
            const rows = [];
            for (const line of document.querySelectorAll('#editor .dot-row'))
              rows.push([...line.querySelectorAll('.dot')].map((d) => d.dataset.set === '1'));
            return rows;""")

    def editor_size(self):
        rows = self.editor_dots()
        return (len(rows[0]) if rows else 0, len(rows))

    def sheet_codes(self):
        codes = self.driver.execute_script(
            "return [...document.querySelectorAll('#sheet [data-code]')].map((c) => c.dataset.code)")
        return sorted(codes, key=lambda code: int(code, 16))

    def sheet_codes_of(self, sheet):
        return self.driver.execute_script(
            "return [...document.querySelectorAll(`#${arguments[0]} [data-code]`)].map((c) => c.dataset.code)", sheet)

    def lacking_codes(self):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#sheet [data-lacking]')].map((c) => c.dataset.lacking)")

    def sheet_cell_dots(self, code):
        """The dots the sheet shows in the cell of `code`: its row's canvas
        read where the cell's content box lies over it, at the middle of
        each dot."""
        return self.driver.execute_script("""
            const cell = document.querySelector(`#sheet [data-code="${arguments[0]}"]`);
            const canvas = cell.parentElement.querySelector('canvas');
            const style = getComputedStyle(cell);
            const box = cell.getBoundingClientRect(), under = canvas.getBoundingClientRect();
            const left = box.left - under.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft);
            const top = box.top - under.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop);
            const width = parseFloat(style.width), height = parseFloat(style.height);
            const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const across = arguments[1], down = arguments[2];
            const rows = [];
            for (let y = 0; y < down; y++) {
              const row = [];
              for (let x = 0; x < across; x++) {
                const px = Math.floor(left + (x + 0.5) * width / across);
                const py = Math.floor(top + (y + 0.5) * height / down);
                row.push(image[(py * canvas.width + px) * 4] < 128);
              }
              rows.push(row);
            }
            return rows;""", code, *self.editor_size())

    def selected_code(self):
        return self.driver.execute_script(
            "const c = document.querySelector('#sheet .selected'); return c && (c.dataset.code || c.dataset.lacking)")

    def merge(self, path, codes, skip=False):
        """Chooses the merge's source in the Merge menu (it opens beside the
        font when the page can open it) and merges `codes` from it."""
        self._operation(lambda: self.element("merge-file").send_keys(str(Path(path).resolve())),
                        f"{path} to open as the merge's source")
        self.set_value("merge-codes", codes)
        self.driver.execute_script("document.getElementById('merge-skip').checked = arguments[0]", skip)
        self.click("merge")

    def open_second(self, path):
        """Opens a font beside the page's font."""
        self._operation(lambda: self.element("second-file").send_keys(str(Path(path).resolve())),
                        f"{path} to open beside")

    def save(self, button, name):
        """Clicks a save button and gives the bytes of the download `name`."""
        return self.download(lambda: self.click(button), name)

    def download(self, action, name):
        """Does `action` and gives the bytes of the download `name` it makes."""
        target = self.downloads / name
        target.unlink(missing_ok=True)
        action()
        self.wait(lambda: target.exists() and not any(self.downloads.glob("*.crdownload")),
                  f"the download {name}")
        size = -1
        while target.stat().st_size != size:  # written to the end
            size = target.stat().st_size
            time.sleep(0.05)
        return target.read_bytes()

    def requests(self):
        """Every address the page has asked for so far; the requests of the
        browser's own pages (chrome://, such as the list of downloads) are not
        the page's."""
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") != "Network.requestWillBeSent":
                continue
            params = message["params"]
            if params.get("documentURL", "").startswith(("chrome://", "chrome-untrusted://")):
                continue
            self._requests.append(params["request"]["url"])
        return list(self._requests)

    def run_async(self, script):
        return self.driver.execute_async_script(script)

    def would_ask_before_closing(self):
        return self.driver.execute_script("""
            const event = new Event('beforeunload', {cancelable: true});
            window.dispatchEvent(event);
            return event.defaultPrevented;""")

    def press(self, *keys):
        """Presses keys where the focus is, as a user does: Ctrl+S as
        press(page.CONTROL, "s")."""
        chain = ActionChains(self.driver)
        modifiers = [key for key in keys if key == Keys.CONTROL]
        for key in modifiers:
            chain.key_down(key)
        chain.send_keys(*[key for key in keys if key not in modifiers])
        for key in modifiers:
            chain.key_up(key)
        count = self.operations()
        chain.perform()
        return count

    SHIFT = Keys.SHIFT

    def narrow(self):
        return self.driver.execute_script("return window.innerWidth") < 700

    def show(self, view):
        """On a phone, the view ("sheet" or "editor") that holds what comes next."""
        if self.narrow() and self.driver.execute_script("return document.body.dataset.view") != view:
            self.click(f"view-{view}")

    def cell(self, code, sheet="sheet"):
        return self.driver.find_element(By.CSS_SELECTOR, f'#{sheet} [data-code="{code}"]')

    def click_cell(self, code, sheet="sheet", shift=False):
        """A press on a cell of a sheet, with Shift held when `shift`."""
        def act():
            chain = ActionChains(self.driver)
            if shift:
                chain.key_down(Keys.SHIFT)
            chain.click(self.cell(code, sheet))
            if shift:
                chain.key_up(Keys.SHIFT)
            chain.perform()
        self._operation(act, f"cell {code} of #{sheet}")

    def drag_cells(self, start, end, sheet="sheet"):
        chain = ActionChains(self.driver)
        chain.click_and_hold(self.cell(start, sheet)).move_to_element(self.cell(end, sheet)).release()
        self._operation(chain.perform, f"a drag from {start} to {end} in #{sheet}")

    def selected_cells(self, sheet="sheet"):
        """The codes of the cells drawn with aria-selected="true"."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll(`#${arguments[0]} [aria-selected=\"true\"]`)]"
            ".map((c) => c.dataset.code || c.dataset.lacking)", sheet)

    def focus(self, id):
        self.driver.execute_script("document.getElementById(arguments[0]).focus()", id)

    def emulate(self, width, height):
        """Makes the window's viewport `width` x `height` CSS pixels, as a
        phone's (mobile) when narrower than 700."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 700})
        self.wait(lambda: self.driver.execute_script("return window.innerWidth") == width,
                  f"the window to be {width} wide")
        # The layout follows the resize in its next frames.
        self.driver.execute_async_script(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))")

    def rect(self, id):
        """The box of an element in the viewport: left, top, right, bottom."""
        return self.driver.execute_script(
            "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return [r.left, r.top, r.right, r.bottom]", id)

    def viewport(self):
        return self.driver.execute_script("return [window.innerWidth, window.innerHeight]")

    def document_width(self):
        return self.driver.execute_script(
            "return Math.max(document.documentElement.scrollWidth, document.body.scrollWidth)")

    def canvas_dots(self, id, left, top, across, down, scale):
        """The dots of a canvas's picture from `left`, `top`: `across` x
        `down` squares of `scale` pixels, a dark middle a set dot."""
        return self.driver.execute_script("""
            const canvas = document.getElementById(arguments[0]);
            const [left, top, across, down, scale] = Array.prototype.slice.call(arguments, 1);
            const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const rows = [];
            for (let y = 0; y < down; y++) {
              const row = [];
              for (let x = 0; x < across; x++) {
                const px = left + x * scale + (scale >> 1), py = top + y * scale + (scale >> 1);
                row.push(image[(py * canvas.width + px) * 4] < 128);
              }
              rows.push(row);
            }
            return rows;""", id, left, top, across, down, scale)

    def ax_nodes(self):
        """Chrome's accessibility tree of the page, through the DevTools
        protocol: its nodes as (role, name, properties)."""
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
        nodes = []
        for node in tree["nodes"]:
            if node.get("ignored"):
                continue
            role = node.get("role", {}).get("value", "")
            name = node.get("name", {}).get("value", "")
            properties = {p["name"]: p.get("value", {}).get("value") for p in node.get("properties", [])}
            nodes.append((role, name, properties))
        return nodes

    def screenshot(self, path):
        self.driver.save_screenshot(str(path))

    def measure(self, name):
        return self.driver.execute_script(
            "const m = performance.getEntriesByName(arguments[0]); return m.length ? m[m.length - 1].duration : null",
            name)


class StaticHost:
    """The site's files served on a loopback port, as a static host serves them."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=str(folder))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def __enter__(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass
