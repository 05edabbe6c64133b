"""The page as web/serve.py serves it: under its policy header, installable
through its manifest, opening offline through its service worker once the
server is gone, framed by another site only when asked for as ?embed; and
from a file, as it always was. Run by browser_test.py, whose PageTest and
arguments it shares."""
import functools
import http.server
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import browser_test

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "web", "serve.py")
LINK = "figure=3&a=2&b=7&c=7&d=3&steps=400&pen=cube&color=00FFFF&smooth=1&grid=0"


class QuietFiles(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_server(page):
    server = subprocess.Popen([sys.executable, SERVE, page, "0"], stdout=subprocess.PIPE, text=True)
    port = int(re.search(r":(\d+)/", server.stdout.readline()).group(1))
    return server, port


def stop_server(server):
    server.terminate()
    server.wait(10)
    server.stdout.close()


class InstallTest(browser_test.PageTest):
    def test_served_the_page_installs_and_opens_offline(self):
        b = self.browser
        server, port = start_server(browser_test.ARGS.page)
        address = "http://127.0.0.1:%d/" % port
        try:
            with urllib.request.urlopen(address + "sinevane.webmanifest") as answer:
                manifest = json.load(answer)
            self.assertEqual(manifest["display"], "standalone")
            for icon in manifest["icons"]:
                with urllib.request.urlopen(address + icon["src"]) as answer:
                    self.assertEqual(answer.headers["Content-Type"], icon["type"])

            b.open(address + "#" + LINK)
            self.assertEqual(b.driver.execute_script(
                "return document.querySelector('link[rel=manifest]').href"), address + "sinevane.webmanifest")
            scope = b.driver.execute_async_script("""
                const done = arguments[0];
                navigator.serviceWorker.ready.then((r) => done(r.scope), (e) => done('failed: ' + e));""")
            self.assertEqual(scope, address)
            # The next load goes through the worker, which keeps what it serves.
            b.open(address + "#" + LINK)
            b.wait_until(lambda: b.driver.execute_script("return navigator.serviceWorker.controller !== null"),
                         "the service worker to control the page")
            self.assertShowsItsLink("served")
        finally:
            stop_server(server)

        # The server is gone: the kept page opens and draws.
        with self.assertRaises(OSError):
            urllib.request.urlopen(address, timeout=2)
        b.open(address + "#a=3&b=5&c=7")
        self.assertEqual(b.settings()["c"], "7")
        self.assertShowsItsLink("offline")

    def test_from_a_file_it_asks_for_nothing(self):
        b = self.browser
        self.open(LINK)
        self.assertEqual(b.driver.execute_script(
            "return [document.querySelector('link[rel=manifest]'), navigator.serviceWorker ? "
            "navigator.serviceWorker.controller : null]"), [None, None])
        self.assertShowsItsLink("from a file")

    def test_only_the_embed_address_may_be_framed_by_another_site(self):
        b = self.browser
        server, port = start_server(browser_test.ARGS.page)
        folder = tempfile.mkdtemp(prefix="sinevane-framing-")
        with open(os.path.join(folder, "frames.html"), "w", encoding="utf-8") as f:
            f.write('<!DOCTYPE html><title>frames</title>'
                    '<iframe id="embed" src="http://127.0.0.1:%d/?embed#%s&amp;embed=1" width="300" height="300"></iframe>'
                    '<iframe id="plain" src="http://127.0.0.1:%d/#%s" width="300" height="300"></iframe>'
                    % (port, LINK.replace("&", "&amp;"), port, LINK.replace("&", "&amp;")))
        handler = functools.partial(QuietFiles, directory=folder)
        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        try:
            # "localhost" is another site than 127.0.0.1.
            b.driver.get("http://localhost:%d/frames.html" % other.server_address[1])
            states = {}
            for frame in ("embed", "plain"):
                b.driver.switch_to.frame(b.find("#" + frame))
                deadline = time.monotonic() + 20
                state = None
                while time.monotonic() < deadline:
                    state = b.driver.execute_script(
                        "const p = document.getElementById('page'); return p ? p.dataset.state : null;")
                    if state in ("ready", "failed") or (frame == "plain" and time.monotonic() > deadline - 15):
                        break
                    time.sleep(0.1)
                states[frame] = state
                b.driver.switch_to.default_content()
            self.assertEqual(states, {"embed": "ready", "plain": None})
        finally:
            other.shutdown()
            other.server_close()
            stop_server(server)
