"""Embed mode in headless Chromium: the README's embedding page, served from
one origin (127.0.0.1), frames the page served from another (localhost) and
talks to it with messages, good and bad."""
import functools
import http.server
import os
import re
import shutil
import tempfile
import threading

import browser_test
from browser_test import PageTest

README = os.path.join(browser_test.SOURCE, "README.md")
EXAMPLE_PAGE_ADDRESS = "https://example.org/sinevane.html"


def readme_example():
    """The embedding page the README shows."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    section = text[text.index("### Embedding the page"):]
    return re.search(r"```html\n(.*?)```", section, re.S).group(1)


class EmbedTest(PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.mkdtemp(prefix="sinevane-embed-")
        shutil.copy(browser_test.ARGS.page, os.path.join(cls.folder, "sinevane.html"))
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        handler = functools.partial(Quiet, directory=cls.folder)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        port = cls.server.server_address[1]
        cls.page_address = "http://localhost:%d/sinevane.html" % port
        example = readme_example()
        assert EXAMPLE_PAGE_ADDRESS in example
        with open(os.path.join(cls.folder, "example.html"), "w", encoding="utf-8") as f:
            f.write(example.replace(EXAMPLE_PAGE_ADDRESS, cls.page_address))
        cls.example_address = "http://127.0.0.1:%d/example.html" % port

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.folder, ignore_errors=True)
        super().tearDownClass()

    def open_example(self):
        d = self.browser.driver
        d.get("about:blank")
        d.get(self.example_address)
        # Every message the frame sends, kept for the test.
        d.execute_script("""
            window.heard = [];
            window.addEventListener('message', (e) => window.heard.push({origin: e.origin, data: e.data}));""")

    def heard(self, kind):
        return [m for m in self.browser.driver.execute_script("return window.heard") if m["data"]["type"] == kind]

    def said(self):
        return self.browser.find("#said").text

    def test_the_readmes_page_embeds_the_figure_from_another_origin(self):
        b = self.browser
        self.open_example()
        b.wait_until(lambda: self.said() == "a = 3", "the frame's first report; it says %r" % self.said())
        b.find("#more").click()
        b.wait_until(lambda: self.said() == "a = 4", "the frame's report of a = 4; it says %r" % self.said())
        changed = self.heard("sinevane:changed")[-1]
        self.assertEqual(changed["origin"], "http://localhost:%d" % self.server.server_address[1])
        self.assertEqual(changed["data"]["settings"]["figure"], "2")
        self.assertEqual(changed["data"]["link"],
                         "figure=2&a=4&b=5&c=7&d=2&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0")

        # Inside the frame: the figure alone, filling it, with the link out.
        b.driver.switch_to.frame(b.find("#figure"))
        try:
            b.wait_ready()
            shown = b.driver.execute_script("""
                const c = document.getElementById('figure').getBoundingClientRect();
                const hidden = (s) => getComputedStyle(document.querySelector(s)).display === 'none';
                return [c.width, c.height, innerWidth, innerHeight, hidden('.controls'), hidden('#open-full')];""")
            self.assertAlmostEqual(shown[0], min(shown[2], shown[3]), delta=1)
            self.assertAlmostEqual(shown[1], shown[0], delta=1)
            self.assertEqual(shown[4:], [True, False])
            out = b.find("#open-full").get_attribute("href")
            self.assertEqual(out, self.page_address + "#" + changed["data"]["link"])
            self.assertPixelsLikeCommandLine(["--figure", "2", "--a", "4", "--b", "5", "--c", "7", "--d", "2"],
                                             "the embedded figure")
        finally:
            b.driver.switch_to.default_content()

    def test_messages_are_checked_like_a_link_and_bad_ones_refused(self):
        b = self.browser
        self.open_example()
        b.wait_until(lambda: self.said() == "a = 3", "the frame's first report")
        send = lambda message: b.driver.execute_script(
            "document.getElementById('figure').contentWindow.postMessage(arguments[0], arguments[1]);",
            message, "http://localhost:%d" % self.server.server_address[1])
        # (message, words of each refusal, a setting the frame then holds)
        cases = [
            ({"type": "sinevane:set", "settings": {"b": "x", "pen": "cube", "evil": "<img src=x onerror=alert(1)>"}},
             ['b takes a finite number, not "x"', 'no setting "evil"'], ("pen", "cube")),
            ({"type": "sinevane:set", "settings": {"c": {"nested": 1}, "smooth": True}},
             ['"c" is not a number, a text or a switch'], ("smooth", "1")),
            ({"type": "sinevane:set", "settings": {"steps": "9" * 100000}},
             ["steps takes a whole number from 0 to 65535"], ("steps", "400")),
            ("<b>hello</b>", ['the message is not'], ("b", "5")),
            ({"type": "sinevane:dance"}, ['the message is not'], ("b", "5")),
        ]
        for message, refusals, (name, value) in cases:
            with self.subTest(message=str(message)[:50]):
                before = len(self.heard("sinevane:refused"))
                send(message)
                b.wait_until(lambda: len(self.heard("sinevane:refused")) > before, "a refusal")
                reply = self.heard("sinevane:refused")[-1]["data"]["refused"]
                self.assertEqual(len(reply), len(refusals), reply)
                for said, words in zip(reply, refusals):
                    self.assertIn(words, said)
                    self.assertLess(len(said), 400)
                send({"type": "sinevane:get"})
                b.wait_until(lambda: self.heard("sinevane:settings"), "the settings")
                self.assertEqual(self.heard("sinevane:settings")[-1]["data"]["settings"][name], value)
                b.driver.execute_script("window.heard = window.heard.filter((m) => m.data.type !== 'sinevane:settings')")
        b.driver.switch_to.frame(b.find("#figure"))
        try:
            self.assertEqual(b.driver.execute_script("return document.querySelectorAll('img').length"), 0)
            self.assertPixelsLikeCommandLine(["--figure", "2", "--a", "3", "--b", "5", "--c", "7", "--d", "2",
                                              "--pen", "cube", "--smooth"], "after the messages")
        finally:
            b.driver.switch_to.default_content()

    def test_copy_embed_code_gives_an_iframe_of_the_figure(self):
        b = self.browser
        self.open("a=3&b=5&c=7")
        b.find("#copy-embed").click()
        b.wait_until(lambda: "copied" in b.status(), "the embed code to be copied")
        code = b.find("#embed-code").get_attribute("value")
        match = re.fullmatch(r'<iframe src="([^"]*)" title="3D Sinevane figure" width="400" height="400" '
                             r'style="border: 0"></iframe>', code)
        self.assertIsNotNone(match, code)
        src = match.group(1).replace("&amp;", "&")
        self.assertTrue(src.endswith("#" + b.fragment() + "&embed=1"), src)
        # The snippet on a page of its own shows the same figure.
        with open(os.path.join(self.folder, "snippet.html"), "w", encoding="utf-8") as f:
            f.write("<!DOCTYPE html><title>snippet</title>" + code.replace(src.split("#")[0].replace("&", "&amp;"),
                                                                          self.page_address))
        b.driver.get("http://127.0.0.1:%d/snippet.html" % self.server.server_address[1])
        b.driver.switch_to.frame(b.driver.find_element("css selector", "iframe"))
        try:
            b.wait_ready()
            self.assertShowsItsLink("the embed code's frame")
        finally:
            b.driver.switch_to.default_content()
