#!/usr/bin/env python3
"""Puts the page for the browser together as one file: the markup with its
style, the WebAssembly module's script and the page's own script inlined,
and a content security policy that lets only these run and loads nothing.

usage: build_page.py PAGE.html STYLE.css MODULE.js OUTPUT.html SCRIPT.js [SCRIPT.js ...]

The page's scripts are joined in the order given into one inlined script. A
script given as worker:PATH is the workers' own: these are joined in order
into an inlined text the page never runs, from which, after the module's
own text, the page starts its workers. So the module is inlined once.
"""
import base64
import hashlib
import re
import sys


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def inline(tag, text, name, attributes=""):
    # Inlined text must not end its element early.
    if re.search(r"</\s*" + tag, text, re.IGNORECASE):
        sys.exit(f"build_page.py: {name} holds a closing {tag} tag and cannot be inlined")
    opening = f"<{tag} {attributes}>" if attributes else f"<{tag}>"
    return f"{opening}{text}</{tag}>"


def main(page_path, style_path, module_path, output_path, *script_paths):
    texts = {}
    for key, path in (("page", page_path), ("style", style_path), ("module", module_path)):
        with open(path, encoding="utf-8") as f:
            texts[key] = f.read()
    scripts, workers = [], []
    for path in script_paths:
        kept = workers if path.startswith("worker:") else scripts
        path = path.removeprefix("worker:")
        with open(path, encoding="utf-8") as f:
            kept.append((path, f.read()))
    # A script may end without a semicolon where the next one's opening
    # bracket would go on its last statement.
    texts["script"] = "\n;\n".join(text for _, text in scripts)
    texts["worker"] = "\n;\n".join(text for _, text in workers)
    script_path = " + ".join(path for path, _ in scripts)
    worker_path = " + ".join(path for path, _ in workers)
    policy = "; ".join([
        "default-src 'none'",
        "script-src " + source_hash(texts["module"]) + " " + source_hash(texts["script"]) + " 'wasm-unsafe-eval'",
        "style-src " + source_hash(texts["style"]),
        # The workers run from blob: addresses the page makes of its own text;
        # served over http(s), its service worker, manifest and icon come
        # from its own server.
        "worker-src blob: 'self'",
        "manifest-src 'self'",
        "img-src data: blob: 'self'",
        # The module reads its own WebAssembly from a data: address.
        "connect-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    parts = {
        "<!-- policy -->": f'<meta http-equiv="Content-Security-Policy" content="{policy}">',
        "<!-- style -->": inline("style", texts["style"], style_path),
        "<!-- module -->": inline("script", texts["module"], module_path, 'id="sinevane-module"'),
        "<!-- worker -->": inline("script", texts["worker"], worker_path, 'type="text/plain" id="sinevane-worker"'),
        "<!-- script -->": inline("script", texts["script"], script_path),
    }
    for marker in parts:
        if texts["page"].count(marker) != 1:
            sys.exit(f"build_page.py: {page_path} must hold {marker} once")
    # One pass, so that no inlined text is taken for a marker.
    pattern = "|".join(re.escape(marker) for marker in parts)
    page = re.sub(pattern, lambda m: parts[m.group(0)], texts["page"])
    with open(output_path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
