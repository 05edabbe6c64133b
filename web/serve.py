#!/usr/bin/env python3
"""Serves the page for the browser, and nothing else, on this machine only.

usage: serve.py PAGE.html [PORT]

The page is at / and /sinevane.html. No page may show it in a frame, except
when it is asked for with the query "embed" (/?embed#figure=1&...&embed=1),
which any page may frame: the fragment that selects embed mode never reaches
the server. Beside the page it serves the manifest, the service worker and
the icon that make the page installable and let it open offline. Each answer
is compressed with gzip for a client that takes it, and carries the usual
security headers and a content security policy: the page's own for the page,
with the framing rule that a meta element cannot state.
"""
import gzip
import http.server
import os
import re
import sys
from urllib.parse import urlsplit, parse_qs

HERE = os.path.dirname(os.path.abspath(__file__))
ICON = os.path.join(os.path.dirname(HERE), "packaging", "sinevane.svg")
POLICY = re.compile(rb'<meta http-equiv="Content-Security-Policy" content="([^"]*)">')
PAGE_PATHS = ("/", "/sinevane.html")


# The policy of what is not the page: nothing to run or load, but for the
# service worker, which fetches what it keeps from its own server.
OTHER_POLICY = "default-src 'none'"
WORKER_POLICY = "default-src 'none'; connect-src 'self'"


class File:
    """An answer's bytes, as they are and compressed once, with its type and
    the policy it runs under."""

    def __init__(self, body, content_type, policy=OTHER_POLICY):
        self.body = body
        # mtime 0: the same page gives the same bytes.
        self.compressed = gzip.compress(body, compresslevel=9, mtime=0)
        self.type = content_type
        self.policy = policy


def page_policy(page):
    """The policy the page states in its meta element: the header repeats it."""
    found = POLICY.search(page)
    if not found:
        raise ValueError("the page states no content security policy")
    return found.group(1).decode("ascii")


def takes_gzip(accept_encoding):
    for part in (accept_encoding or "").split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() in ("gzip", "*"):
            q = params.strip()
            return not (q.startswith("q=") and float(q[2:] or 0) == 0)
    return False


def make_handler(page, policy, extras):
    files = {path: File(page, "text/html; charset=utf-8", policy) for path in PAGE_PATHS}
    files.update(extras)

    class PageOnly(http.server.BaseHTTPRequestHandler):
        server_version = "sinevane-serve"
        sys_version = ""

        def answer(self, with_body):
            url = urlsplit(self.path)
            found = files.get(url.path)
            embed = url.path in PAGE_PATHS and "embed" in parse_qs(url.query, keep_blank_values=True)
            if not found:
                self.send_error(404)
                return
            compress = takes_gzip(self.headers.get("Accept-Encoding"))
            body = found.compressed if compress else found.body
            self.send_response(200)
            self.send_header("Content-Type", found.type)
            self.send_header("Content-Length", str(len(body)))
            if compress:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.security_headers(found.policy, embed)
            self.end_headers()
            if with_body:
                self.wfile.write(body)

        def security_headers(self, policy=OTHER_POLICY, embed=False):
            ancestors = "*" if embed else "'none'"
            self.send_header("Content-Security-Policy", policy + "; frame-ancestors " + ancestors)
            if not embed:
                self.send_header("X-Frame-Options", "DENY")
            self.send_header("X-Content-Type-Options", "nosniff")
            self.send_header("Referrer-Policy", "no-referrer")

        def do_GET(self):
            self.answer(True)

        def do_HEAD(self):
            self.answer(False)

        # Errors carry the same headers: an error page is framed by no one either.
        def send_error(self, code, message=None, explain=None):
            body = ("%d %s\n" % (code, message or http.HTTPStatus(code).phrase)).encode("utf-8")
            self.send_response(code, message)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.security_headers()
            self.send_header("Connection", "close")
            self.close_connection = True
            self.end_headers()
            if getattr(self, "command", None) != "HEAD" and code >= 200 and code not in (204, 304):
                self.wfile.write(body)

        def log_message(self, *args):
            pass

    return PageOnly


EXTRAS = (("sinevane.webmanifest", "application/manifest+json", OTHER_POLICY),
          ("sinevane_sw.js", "text/javascript; charset=utf-8", WORKER_POLICY),
          ("sinevane.svg", "image/svg+xml", OTHER_POLICY))


def extra_files(page_folder):
    """The manifest, the service worker and the icon: from beside the page as
    its build puts them, else from the source tree beside this script."""
    extras = {}
    for name, content_type, policy in EXTRAS:
        for path in (os.path.join(page_folder, name), os.path.join(HERE, name), ICON):
            if os.path.basename(path) == name and os.path.exists(path):
                with open(path, "rb") as f:
                    extras["/" + name] = File(f.read(), content_type, policy)
                break
    return extras


def main(page_path, port=8800):
    with open(page_path, "rb") as f:
        page = f.read()
    try:
        policy = page_policy(page)
    except ValueError as e:
        sys.exit(f"serve.py: {page_path}: {e}")
    handler = make_handler(page, policy, extra_files(os.path.dirname(os.path.abspath(page_path))))
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), handler) as server:
        print(f"3D Sinevane figures in the browser: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        print("Ctrl+C stops the server.", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(*sys.argv[1:])
