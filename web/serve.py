#!/usr/bin/env python3
"""Serves the page for the browser, and nothing else, on this machine only.

usage: serve.py PAGE.html [PORT]
"""
import http.server
import sys


def main(page_path, port=8800):
    with open(page_path, "rb") as f:
        page = f.read()

    class PageOnly(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path.split("?", 1)[0] not in ("/", "/sinevane.html"):
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *args):
            pass

    with http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), PageOnly) as server:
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
