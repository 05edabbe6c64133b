#!/usr/bin/env python3
"""The page for the browser in headless Chromium, driven through WebDriver as
a user would, and held to the command-line renderer's pictures and files.

usage: browser_test.py --page sinevane.html --build BUILD [unittest options]
BUILD is the native build, configured with SINEVANE_WEB_PAGE and built.
"""
import argparse
import functools
import glob
import http.server
import os
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from urllib.parse import quote

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import browser
import reference

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
ARGS = None


def beat():
    """The window's beat of a held value box, from the one place it is set."""
    with open(os.path.join(SOURCE, "src", "core", "settings.h"), encoding="utf-8") as f:
        text = f.read()
    value = lambda name: int(re.search(r"constexpr int %s = (\d+);" % name, text).group(1))
    return value("FirstRepeatMs"), value("RepeatSpeedUpMs"), value("FastestRepeatMs")


def tick_times(until):
    """Milliseconds from the press to each repeat, the window's way: the first
    interval after the press, each later one sooner, down to the fastest."""
    first, speed_up, fastest = beat()
    times, t, interval = [], 0, first
    while t <= until:
        t += interval
        times.append(t)
        if interval > fastest:
            interval -= speed_up
    return times


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = browser.Browser()
        # Saved files come as downloads: a test that gives the page a file of
        # its own to write to says so.
        cls.browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": "delete window.showSaveFilePicker;"})
        cls.renderer = reference.Renderer(os.path.join(ARGS.build, "tools", "sinevane-render"))
        cls.url = "file://" + quote(os.path.abspath(ARGS.page))

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.renderer.close()

    def open(self, fragment=""):
        """Opens the page on a link's figure, or without one on the start-up
        settings, one click from the gallery it opens on."""
        self.browser.open(self.url + ("#" + fragment if fragment else ""))
        if not fragment:
            self.browser.find("#gallery-start").click()

    def assertPixelsLikeCommandLine(self, args, what):
        got = self.browser.pixels()
        expected = self.renderer.pixels(args + ["--size", str(self.browser.canvas_side())])
        if got != expected:
            self.fail("%s: the canvas differs from sinevane-render %s %s" % (
                what, " ".join(args), reference.first_difference(got, expected)))

    def assertShowsItsLink(self, what):
        self.assertPixelsLikeCommandLine(reference.options_of_link(self.browser.settings()), what)

    def assertRefused(self, said, before_link, before_pixels):
        b = self.browser
        b.wait_until(lambda: said in b.status(), "the message %r; the status says %r" % (said, b.status()))
        self.assertTrue(b.status_is_error())
        self.assertEqual(b.fragment(), before_link)
        self.assertTrue(b.pixels() == before_pixels, "a refused change changed the picture")


class LoadingTest(PageTest):
    def test_opens_from_disk_from_a_server_and_from_the_installed_help(self):
        b = self.browser
        self.open()
        self.assertEqual(b.fragment(), "figure=1&a=0&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0")
        self.assertShowsItsLink("from disk")
        self.assertEqual(b.driver.execute_script("return performance.getEntriesByType('resource').length"), 0,
                         "the page loads something")

        # Any static server: here one that serves the page's folder.
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=os.path.dirname(ARGS.page))
        handler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            b.open("http://127.0.0.1:%d/%s#a=3&b=5&c=7" % (server.server_address[1], os.path.basename(ARGS.page)))
            self.assertEqual(b.settings()["c"], "7")
            self.assertShowsItsLink("from a server")
            # Served, it asks its server only for what installs it.
            loaded = b.driver.execute_script("return performance.getEntriesByType('resource').map((e) => e.name)")
            base = "http://127.0.0.1:%d/" % server.server_address[1]
            self.assertLessEqual(set(loaded), {base + name for name in ("sinevane.webmanifest", "sinevane.svg")})
        finally:
            server.shutdown()
            server.server_close()

        # Installed beside the help page, which links to it.
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", ARGS.build, "--prefix", prefix], check=True, capture_output=True)
            help_page = os.path.join(prefix, "share", "sinevane", "help", "index.html")
            b.driver.get("file://" + quote(help_page))
            b.driver.find_element("link text", "3D Sinevane figures in the browser").click()
            b.wait_ready()
            self.assertTrue(b.driver.current_url.startswith("file://" + quote(os.path.dirname(help_page))))
            b.find(".pen[data-shape='4']").click()
            self.assertEqual(b.settings()["pen"], "ring")
            self.assertShowsItsLink("installed")


class SteppingTest(PageTest):
    def hold(self, selector, seconds):
        """Holds the mouse on a stepper; returns how long the page saw it held."""
        b = self.browser
        b.driver.execute_script("""
            window.testHold = {};
            for (const type of ['pointerdown', 'pointerup']) {
              document.addEventListener(type, (e) => { window.testHold[type] = e.timeStamp; }, {capture: true, once: true});
            }""")
        ActionChains(b.driver).click_and_hold(b.find(selector)).pause(seconds).release().perform()
        return b.driver.execute_script("return window.testHold.pointerup - window.testHold.pointerdown")

    def check_hold(self, selector, seconds, index, value_after):
        """Holds until the count of steps is unambiguous; a release within a
        few milliseconds of a repeat could count it either way."""
        b = self.browser
        for attempt in range(4):
            before = b.value(index)
            held = self.hold(selector, seconds)
            if any(abs(t - held) < 30 for t in tick_times(held + 100)):
                self.open(b.fragment())
                continue
            steps = 1 + sum(1 for t in tick_times(held) if t < held)
            b.wait_until(lambda: b.value(index) == value_after(before, steps), "%d steps in %.0f ms held: %s from %s; "
                         "the field shows %s" % (steps, held, value_after(before, steps), before, b.value(index)))
            time.sleep(1.0)  # the first tick after the release stops the beat
            self.assertEqual(b.value(index), value_after(before, steps), "it went on after the release")
            self.assertShowsItsLink("after a hold")
            return steps
        self.fail("every hold ended at a repeat")

    def test_holding_a_stepper_repeats_with_the_windows_beat(self):
        self.open()
        # About 1.3 s, the driver's own delays included: the press and the
        # repeats at 500 and 950 ms, before the one at 1350 (a loaded machine
        # may hold longer; the count follows the hold the page saw).
        steps = self.check_hold(".value[data-index='1'] .step[data-up='1']", 1.25, 1,
                                lambda before, n: "%d" % (float(before) + n))
        self.assertGreaterEqual(steps, 3)
        # Longer, on the sample count: the repeats quicken down to the fastest.
        steps = self.check_hold(".value[data-index='5'] .step[data-up='1']", 2.45, 5,
                                lambda before, n: str(int(before) + 50 * n))
        self.assertGreaterEqual(steps, 7)
        # A click is one step; the step size is a choice of the window's sizes.
        b = self.browser
        b.find("#step-size option[value='7']").click()
        b.find(".value[data-index='2'] .step[data-up='0']").click()
        self.assertEqual(b.value(2), "-0.1")
        self.assertEqual(b.find("#step-size").get_attribute("value"), "7")


class ValuesTest(PageTest):
    def type(self, index, text):
        field = self.browser.find("#value-%d" % index)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text + "\n")

    def test_typed_values_good_and_bad(self):
        b = self.browser
        self.open()
        self.type(1, "12.5")
        self.type(3, "-7e-1")
        self.type(5, "1000")
        self.assertEqual(b.value(1), "12.5")
        self.assertEqual(b.value(3), "-0.7")
        self.assertEqual((b.settings()["a"], b.settings()["c"], b.settings()["steps"]), ("12.5", "-0.7", "1000"))
        self.assertShowsItsLink("typed values")
        link, pixels = b.fragment(), b.pixels()
        for index, text, said in [(1, "abc", 'a takes a finite number, not "abc"'),
                                  (4, "1e39", 'd takes a finite number, not "1e39"'),
                                  (5, "70000", 'steps takes a whole number from 0 to 65535, not "70000"'),
                                  (2, "<img src=x onerror=alert(1)>", 'b takes a finite number, not "<img')]:
            self.type(index, text)
            self.assertRefused(said, link, pixels)
            # The refused text stays to be put right, marked, the reason beside it.
            self.assertEqual(b.value(index), text)
            self.assertEqual(b.find("#value-%d" % index).get_attribute("aria-invalid"), "true")
            self.assertIn(said, b.find("#value-%d-message" % index).text)
        self.assertEqual(b.driver.execute_script("return document.querySelectorAll('img').length"), 0)

    def test_figure_pen_colour_smooth_and_grid_controls(self):
        b = self.browser
        self.open("a=3&b=5&c=7&d=2")
        b.find("input[name='figure'][value='2']").click()
        b.find(".pen[data-shape='2']").click()
        b.find(".swatch[data-name='red']").click()
        b.find("#smooth").click()
        b.find("#grid").click()
        self.assertEqual(b.fragment(), "figure=2&a=3&b=5&c=7&d=2&steps=400&pen=cube&color=FF0000&smooth=1&grid=1")
        self.assertTrue(b.find(".swatch[data-name='red'] input").is_selected())
        self.assertShowsItsLink("controls")
        # Any colour: the colour input as its picker sets it.
        b.driver.execute_script("""
            const c = document.getElementById('colour');
            c.value = '#12abef';
            c.dispatchEvent(new Event('input', {bubbles: true}));""")
        self.assertEqual(b.settings()["color"], "12ABEF")
        self.assertEqual(b.driver.execute_script(
            "return document.querySelectorAll('.swatch input:checked').length"), 0)
        b.find(".pen[data-shape='3']").click()
        self.assertShowsItsLink("any colour, frame pen")
        b.find("#reset").click()
        self.assertEqual(b.fragment(), "figure=2&a=0&b=0&c=0&d=0&steps=400&pen=frame&color=12ABEF&smooth=1&grid=1")
        self.assertShowsItsLink("after reset")


class FilesTest(PageTest):
    def test_dropping_and_picking_settings_files(self):
        b = self.browser
        folder = self.renderer.folder
        good = os.path.join(folder, "knot.q3d")
        self.renderer.run(["--figure", "3", "--a", "1.5", "--b", "7", "--c", "11", "--d", "13", "--pen", "ring",
                           "--color", "00FFFF", "--smooth", "--grid", "--save-settings", good])
        self.open()
        b.drop(good)
        b.wait_until(lambda: b.settings()["figure"] == "3", "the dropped file's figure")
        self.assertEqual(b.fragment(), "figure=3&a=1.5&b=7&c=11&d=13&steps=400&pen=ring&color=00FFFF&smooth=1&grid=1")
        self.assertIn("knot.q3d", b.status())
        self.assertPixelsLikeCommandLine(["--settings", good], "a dropped file")

        link, pixels = b.fragment(), b.pixels()
        short = os.path.join(folder, "short <b>.q3d")
        with open(good, "rb") as f, open(short, "wb") as out:
            out.write(f.read()[:40])
        b.drop(short)
        self.assertRefused('Cannot read "short <b>.q3d": the file is too short (40 of 64 bytes)', link, pixels)
        foreign = os.path.join(folder, "notes.q3d")
        with open(foreign, "wb") as out:
            out.write(b"Sinev" + bytes(100))
        b.drop(foreign)
        self.assertRefused('"notes.q3d" is not a Sinevane settings file', link, pixels)
        self.assertEqual(b.driver.execute_script("return document.querySelectorAll('b').length"), 0)

        # The picker reads by the same reader.
        other = os.path.join(folder, "other.q3d")
        self.renderer.run(["--a", "2", "--b", "3", "--c", "4", "--save-settings", other])
        b.find("#open-file").send_keys(other)
        b.wait_until(lambda: b.settings()["a"] == "2", "the picked file's a")
        self.assertPixelsLikeCommandLine(["--settings", other], "a picked file")

    def test_a_files_extension_block_is_kept_and_a_damaged_one_named(self):
        b = self.browser
        folder = self.renderer.folder
        record = self.renderer.file(["--figure", "2", "--steps", "650"], "record.q3d")
        value = b"a newer page's setting"
        values = struct.pack("<HI", 0xBEEF, len(value)) + value
        block = b"sinevext" + struct.pack("<HI", 1, len(values)) + values
        newer = os.path.join(folder, "newer.q3d")
        with open(newer, "wb") as out:
            out.write(record + block)
        self.open()
        b.drop(newer)
        b.wait_until(lambda: b.settings()["figure"] == "2", "the dropped file's figure")
        self.assertEqual(b.status(), "Opened newer.q3d.")
        b.find("#save-settings").click()
        self.assertEqual(b.downloaded("sinevane.q3d"), record + block)

        cut = os.path.join(folder, "cut.q3d")
        with open(cut, "wb") as out:
            out.write(self.renderer.file(["--figure", "3"], "three.q3d") + block[:-1])
        b.drop(cut)
        b.wait_until(lambda: b.settings()["figure"] == "3", "the record of a file with a damaged block")
        self.assertTrue(b.status().startswith(
            '"cut.q3d": the extra settings after its first 64 bytes are not used: the file ends after'), b.status())
        self.assertTrue(b.status_is_error())
        b.find("#save-settings").click()
        self.assertEqual(b.downloaded("sinevane.q3d"), self.renderer.file(["--figure", "3"], "three.q3d"))

    def test_downloads_equal_the_command_lines_files(self):
        b = self.browser
        link = "figure=2&a=-2.5&b=3&c=0.125&d=7&steps=650&pen=frame&color=FFFF00&smooth=1&grid=1"
        self.open(link)
        args = reference.options_of_link(b.settings())
        b.find("#save-settings").click()
        self.assertEqual(b.downloaded("sinevane.q3d"), self.renderer.file(args, "expected.q3d"))
        # The page's PNG encoder is the command line's, built for the browser:
        # the files are the same to the byte, at any size and background.
        b.find("#save-image").click()
        got = b.downloaded("sinevane.png")
        self.assertTrue(got == self.renderer.file(args, "expected.png"), "the PNG differs from the command line's")
        self.assertEqual(reference.png_pixels(got, self.renderer.folder),
                         self.renderer.pixels(args), "the PNG's pixels are not the picture's")
        b.find("#image-size").clear()
        b.find("#image-size").send_keys("401")
        b.find("#transparent").click()
        b.find("#save-image").click()
        self.assertTrue(b.downloaded("sinevane.png") ==
                        self.renderer.file(args + ["--size", "401", "--background", "none"], "expected.png"),
                        "the transparent PNG of 401 pixels differs from the command line's")
        pixels = b.pixels()
        b.find("#image-size").clear()
        b.find("#image-size").send_keys("8193")
        b.find("#save-image").click()
        self.assertRefused("size takes a whole number from 100 to 8192", link, pixels)


class LinkTest(PageTest):
    def test_a_link_opened_in_a_new_page_shows_its_figure(self):
        b = self.browser
        self.open("figure=3&a=2&b=7&c=7&d=3&pen=cube&color=00FFFF&smooth=1")
        b.driver.execute_cdp_cmd("Browser.grantPermissions",
                                 {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        b.find("#copy-link").click()
        b.wait_until(lambda: "copied" in b.status(), "the link to be copied")
        link = b.driver.execute_async_script(
            "const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done('failed: ' + e));")
        self.assertEqual(link, b.find("#link").get_attribute("value"))
        pixels = b.pixels()
        b.driver.switch_to.new_window("tab")
        try:
            b.driver.get(link)
            b.wait_ready()
            self.assertEqual(b.fragment(), link.split("#", 1)[1])
            self.assertTrue(b.pixels() == pixels, "the link shows another figure")
            self.assertShowsItsLink("a link in a new page")
        finally:
            b.driver.close()
            b.driver.switch_to.window(b.driver.window_handles[0])

    def test_a_links_good_parts_are_used_and_its_bad_ones_named(self):
        b = self.browser
        self.open("a=3&b=5&c=oops&d=2")
        self.assertIn('c takes a finite number, not "oops"', b.status())
        self.assertTrue(b.status_is_error())
        self.assertEqual(b.fragment(), "figure=1&a=3&b=5&c=0&d=2&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0")
        self.assertEqual(b.address_fragment(), "a=3&b=5&c=oops&d=2", "the user's address is rewritten")
        self.assertShowsItsLink("after a bad link")
        # Editing the address in place: a good one is shown, a bad part named.
        b.driver.execute_script("location.hash = 'a=3&b=5&c=7&smooth=1'")
        b.wait_until(lambda: b.settings().get("c") == "7", "the edited link")
        self.assertShowsItsLink("an edited link")
        scripts = b.driver.execute_script("return document.querySelectorAll('script').length")
        b.driver.execute_script("location.hash = 'a=1&%3Cscript%3E=1'")
        b.wait_until(lambda: 'the link has no setting "<script>"' in b.status(), "the unknown part named")
        self.assertEqual(b.settings()["a"], "1")
        b.driver.execute_script("location.hash = 'pen=9x'")
        b.wait_until(lambda: 'not "9x"' in b.status(), "the bad pen named")
        self.assertEqual(b.settings()["pen"], "ball")
        self.assertEqual(b.driver.execute_script("return document.querySelectorAll('script').length"), scripts)

    def test_fifty_random_figures_equal_the_command_lines_pixel_for_pixel(self):
        b = self.browser
        self.open()
        for seed in range(50):
            b.driver.execute_script("location.hash = arguments[0]", "random=1&seed=%d" % seed)
            b.wait_until(lambda: "random" not in b.fragment(), "the picks of seed %d" % seed)
            printed = self.renderer.run(["--random", "--seed", str(seed), "--save-settings",
                                         os.path.join(self.renderer.folder, "picked.q3d")])
            self.assertEqual(b.settings(), reference.options_printed(printed), "seed %d" % seed)
            self.assertPixelsLikeCommandLine(["--random", "--seed", str(seed)], "seed %d" % seed)


class AnimationTest(PageTest):
    def test_the_animation_shows_the_frames_of_a_sweep(self):
        b = self.browser
        self.open("a=3&b=5&c=7&smooth=1")
        b.find("#sweep-name option[value='b']").click()  # suggests a range for b
        for field, text in [("#sweep-from", "4"), ("#sweep-to", "6"), ("#sweep-frames", "5"), ("#sweep-fps", "4")]:
            b.find(field).clear()
            b.find(field).send_keys(text)
        b.find("#play").click()
        self.assertEqual(b.find("#play").get_attribute("aria-pressed"), "true")
        seen = set()
        b.wait_until(lambda: seen.add(b.value(2)) or len(seen) >= 3, "three frames", timeout=5)
        b.find("#play").click()
        self.assertEqual(b.find("#play").get_attribute("aria-pressed"), "false")
        self.assertTrue(seen <= {"4", "4.5", "5", "5.5", "6"}, seen)

        # The paused frame is the command line's frame of the same sweep.
        values = ["4", "4.5", "5", "5.5", "6"]
        frame = values.index(b.settings()["b"])
        pattern = os.path.join(self.renderer.folder, "frame-%d.bmp")
        self.renderer.run(["--a", "3", "--c", "7", "--smooth", "--sweep", "b=4:6", "--frames", "5", "-j", "1",
                           "--size", str(b.canvas_side()), "-o", pattern])
        with open(pattern % frame, "rb") as f:
            expected = reference.bmp_pixels(f.read())
        got = b.pixels()
        self.assertTrue(got == expected, "frame %d differs %s" % (frame, reference.first_difference(got, expected)))
        self.assertShowsItsLink("a paused frame")

        link, pixels = b.fragment(), b.pixels()
        b.find("#sweep-frames").clear()
        b.find("#sweep-frames").send_keys("1")
        b.find("#play").click()
        self.assertRefused("frames takes a whole number from 2 to 100000", link, pixels)

    def assertSavesLikeCommandLine(self, extension, cases):
        """The page's animated file for each (sweep, frames, fps, size,
        transparent) is the command line's file for the same sweep."""
        b = self.browser
        # At 800 pixels a side, more colours than a GIF holds: those GIF
        # frames go through the quantiser, the smaller ones keep theirs.
        self.open("figure=2&a=3&b=5&c=7&d=2&steps=500&pen=ball&color=12ABEF&smooth=1&grid=1")
        args = reference.options_of_link(b.settings())
        b.find("#animation-format option[value='%s']" % extension).click()
        for sweep, frames, fps, size, transparent in cases:
            name, span = sweep.split("=")
            b.find("#sweep-name option[value='%s']" % name).click()
            fields = [("#sweep-from", span.split(":")[0]), ("#sweep-to", span.split(":")[1]),
                      ("#sweep-frames", frames), ("#sweep-fps", fps), ("#image-size", size)]
            for field, text in fields:
                b.find(field).clear()
                b.find(field).send_keys(text)
            if b.find("#transparent").is_selected() != transparent:
                b.find("#transparent").click()
            b.find("#save-animation").click()
            got = b.downloaded("sinevane." + extension, timeout=120)
            # The command line takes the swept value from the sweep alone.
            at = args.index("--" + name)
            expected = self.renderer.file(
                args[:at] + args[at + 2:] + ["--sweep", sweep, "--frames", frames, "--fps", fps, "--size", size] +
                (["--background", "none"] if transparent else []), "expected." + extension)
            self.assertTrue(got == expected, "the %s of --sweep %s at %s differs from the command line's (%d bytes "
                            "instead of %d)" % (extension, sweep, size, len(got), len(expected)))
            self.assertEqual(b.find("#save-animation").text, "save animation")
        self.assertShowsItsLink("after saving")

    def test_the_saved_webp_animation_is_the_command_lines(self):
        self.assertSavesLikeCommandLine("webp", [("c=7:8", "6", "10", "800", False),
                                                 ("steps=100:900", "3", "7", "257", True)])

    def test_the_saved_gif_animation_is_the_command_lines(self):
        self.assertSavesLikeCommandLine("gif", [("c=7:8", "6", "10", "800", False),
                                                ("a=-1:2.5", "4", "30", "301", True)])
        # A bad value is named and nothing is saved.
        b = self.browser
        link, pixels = b.fragment(), b.pixels()
        b.find("#image-size").clear()
        b.find("#image-size").send_keys("99")
        b.find("#save-animation").click()
        self.assertRefused("The animation is not saved: size takes a whole number from 100 to 8192", link, pixels)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--axe", required=True, help="axe.min.js of axe-core, the accessibility checker")
    ARGS, rest = parser.parse_known_args()
    sys.path.insert(0, HERE)
    # The other *_test.py files here that build on this one's PageTest and
    # ARGS import it under its own name, and run with it unless tests are
    # named; those that run on their own are left to themselves.
    sys.modules.setdefault("browser_test", sys.modules[__name__])
    # Those that run on their own (a script with a main of its own) stay out.
    def builds_on_this(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        return os.path.basename(path) == "browser_test.py" or re.search(r"^(from|import) browser_test\b", text, re.M)
    modules = sorted(os.path.basename(path)[:-3] for path in glob.glob(os.path.join(HERE, "*_test.py"))
                     if builds_on_this(path))
    named = [arg for i, arg in enumerate(rest) if not arg.startswith("-") and (i == 0 or rest[i - 1] != "-k")]
    # A test of this file may be named as before, without its module.
    rest = ["browser_test." + arg if arg in named and arg.split(".")[0] in globals() else arg for arg in rest]
    program = unittest.main(module=None, argv=[sys.argv[0]] + rest + ([] if named else modules), exit=False,
                            verbosity=2)
    result = program.result
    # A failing subtest counts its test once.
    failed = len({getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors})
    print("%d passed, %d failed" % (result.testsRun - failed - len(result.skipped), failed))
    sys.exit(0 if failed == 0 and result.testsRun > 0 else 1)


if __name__ == "__main__":
    main()
