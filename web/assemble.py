#!/usr/bin/env python3
"""Puts the page together from its parts and the compiled core.

Writes, into OUT:
  vindrel.html   one file: the style, the core's script, the WebAssembly (as
                 base64, in a script element the browser does not run) and
                 the page's script, all inside; it opens by double-click,
                 offline.
  site/          the same page as separate files for a static host:
                 index.html, page.css, page.js, core.js and core.wasm.

Each page carries a Content-Security-Policy that lets it load nothing but
its own parts and connect nowhere: the single file allows exactly its
inline script and style (by their hashes), the site its own files.
"""
import argparse
import base64
import hashlib
import sys
from pathlib import Path

SITE_POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
               "img-src 'self' blob: data:; connect-src 'self'; base-uri 'none'; "
               "form-action 'none'; object-src 'none'")


def policy_tag(policy):
    return f'<meta http-equiv="Content-Security-Policy" content="{policy}">'


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def inline(text, what):
    if "</script" in text.lower() or "</style" in text.lower():
        sys.exit(f"assemble.py: {what} holds a closing tag and cannot stand inline")
    return text


def fill(html, parts):
    for marker, text in parts.items():
        placeholder = f"<!--{marker}-->"
        if html.count(placeholder) != 1:
            sys.exit(f"assemble.py: the page must hold {placeholder} once")
        html = html.replace(placeholder, text)
    return html


def write(path, text):
    path.write_text(text, encoding="utf-8", newline="\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("core", "html", "script", "style", "out"):
        parser.add_argument(f"--{name}", required=True, type=Path)
    args = parser.parse_args()

    html = args.html.read_text(encoding="utf-8")
    core = inline(args.core.read_text(encoding="utf-8"), args.core.name)
    wasm = args.core.with_suffix(".wasm").read_bytes()
    script = inline(args.script.read_text(encoding="utf-8"), args.script.name)
    style = inline(args.style.read_text(encoding="utf-8"), args.style.name)

    site = args.out / "site"
    site.mkdir(parents=True, exist_ok=True)
    write(site / "index.html", fill(html, {
        "policy": policy_tag(SITE_POLICY),
        "style": '<link rel="stylesheet" href="page.css">',
        "core": '<script src="core.js"></script>',
        "script": '<script type="module" src="page.js"></script>',
    }))
    write(site / "page.js", script)
    write(site / "page.css", style)
    write(site / "core.js", core)
    (site / "core.wasm").write_bytes(wasm)

    single_policy = (f"default-src 'none'; script-src {digest(core)} {digest(script)} "
                     f"'wasm-unsafe-eval'; style-src {digest(style)}; img-src blob: data:; "
                     "connect-src 'none'; base-uri 'none'; form-action 'none'; object-src 'none'")
    encoded = base64.b64encode(wasm).decode()
    write(args.out / "vindrel.html", fill(html, {
        "policy": policy_tag(single_policy),
        "style": f"<style>{style}</style>",
        "core": (f'<script type="application/octet-stream" id="core-wasm">{encoded}</script>\n'
                 f"<script>{core}</script>"),
        "script": f'<script type="module">{script}</script>',
    }))


if __name__ == "__main__":
    main()
