#!/usr/bin/env python3
"""web/serve.py as a browser meets it: the page, compressed for a client that
takes gzip, HEAD answered like GET, the page's own policy with the framing
rule in a header, the security headers on every answer, nothing but its files.

usage: test_serve.py [unittest options]; needs only Python.
"""
import gzip
import http.client
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "web", "serve.py")
POLICY = "default-src 'none'; script-src 'sha256-abc=' 'wasm-unsafe-eval'; worker-src blob: 'self'"


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="sinevane-serve-")
        cls.page = ('<!DOCTYPE html><html><head><meta http-equiv="Content-Security-Policy" content="%s">'
                    '</head><body>%s</body></html>' % (POLICY, "figure " * 5000)).encode("utf-8")
        path = os.path.join(cls.folder, "sinevane.html")
        with open(path, "wb") as f:
            f.write(cls.page)
        cls.manifest = b'{"name": "a test"}'
        with open(os.path.join(cls.folder, "sinevane.webmanifest"), "wb") as f:
            f.write(cls.manifest)
        cls.server = subprocess.Popen([sys.executable, SERVE, path, "0"], stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(re.search(r"http://127\.0\.0\.1:(\d+)/", line).group(1))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.server.stdout.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def ask(self, path, method="GET", headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path, headers=headers or {})
            response = connection.getresponse()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
        finally:
            connection.close()

    def test_the_page_is_compressed_only_for_a_client_that_takes_gzip(self):
        cases = [("gzip, deflate, br", True), ("br;q=1.0, gzip;q=0.8", True), ("*", True),
                 ("gzip;q=0", False), ("identity", False), (None, False)]
        for accept, compressed in cases:
            with self.subTest(accept=accept):
                status, headers, body = self.ask("/", headers={"Accept-Encoding": accept} if accept else {})
                self.assertEqual(status, 200)
                self.assertEqual(headers["vary"], "Accept-Encoding")
                self.assertEqual(int(headers["content-length"]), len(body))
                self.assertEqual(headers.get("content-encoding"), "gzip" if compressed else None)
                self.assertEqual(gzip.decompress(body) if compressed else body, self.page)
                if compressed:
                    self.assertLess(len(body), len(self.page) / 10)

    def test_head_answers_as_get_without_the_body(self):
        for path in ("/", "/sinevane.html", "/sinevane.webmanifest", "/nothing"):
            for accept in ("gzip", "identity"):
                with self.subTest(path=path, accept=accept):
                    got = self.ask(path, headers={"Accept-Encoding": accept})
                    head = self.ask(path, "HEAD", headers={"Accept-Encoding": accept})
                    self.assertEqual(head[0], got[0])
                    self.assertEqual({k: v for k, v in head[1].items() if k != "date"},
                                     {k: v for k, v in got[1].items() if k != "date"})
                    self.assertEqual(head[2], b"")

    def test_every_answer_carries_the_policy_and_the_security_headers(self):
        other = "default-src 'none'"
        cases = [("/", 200, POLICY, "'none'"), ("/sinevane.html", 200, POLICY, "'none'"),
                 ("/?embed", 200, POLICY, "*"), ("/sinevane.html?embed=1", 200, POLICY, "*"),
                 ("/?embedded", 200, POLICY, "'none'"), ("/sinevane.webmanifest?embed", 200, other, "'none'"),
                 ("/sinevane_sw.js", 200, other + "; connect-src 'self'", "'none'"),
                 ("/nothing", 404, other, "'none'"), ("/../sinevane.html", 404, other, "'none'"),
                 ("/%2e%2e/etc/passwd", 404, other, "'none'")]
        for path, status, policy, ancestors in cases:
            with self.subTest(path=path):
                got, headers, _ = self.ask(path)
                self.assertEqual(got, status)
                self.assertEqual(headers["content-security-policy"], policy + "; frame-ancestors " + ancestors)
                self.assertEqual(headers.get("x-frame-options"), None if ancestors == "*" else "DENY")
                self.assertEqual(headers["x-content-type-options"], "nosniff")
                self.assertEqual(headers["referrer-policy"], "no-referrer")

    def test_only_its_own_files_with_their_types(self):
        cases = [("/", "text/html; charset=utf-8", self.page),
                 ("/sinevane.webmanifest", "application/manifest+json", self.manifest)]
        for path, content_type, content in cases:
            with self.subTest(path=path):
                status, headers, body = self.ask(path)
                self.assertEqual((status, headers["content-type"], body), (200, content_type, content))
        # The worker and the icon come from the source tree when the page's folder lacks them.
        status, headers, body = self.ask("/sinevane_sw.js")
        self.assertEqual((status, headers["content-type"]), (200, "text/javascript; charset=utf-8"))
        self.assertIn(b"caches.open", body)
        self.assertEqual(self.ask("/sinevane.svg")[1]["content-type"], "image/svg+xml")
        for method in ("POST", "PUT", "DELETE"):
            with self.subTest(method=method):
                status, headers, _ = self.ask("/", method)
                self.assertEqual(status, 501)
                self.assertEqual(headers["x-content-type-options"], "nosniff")

    def test_a_page_without_a_policy_is_not_served(self):
        path = os.path.join(self.folder, "bare.html")
        with open(path, "wb") as f:
            f.write(b"<!DOCTYPE html><title>bare</title>")
        run = subprocess.run([sys.executable, SERVE, path, "0"], capture_output=True, text=True, timeout=20)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("states no content security policy", run.stderr)


if __name__ == "__main__":
    unittest.main()
