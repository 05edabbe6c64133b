"""The page's list of swept values and its loop switch in headless Chromium:
the list goes into the link and comes back from it, plays the frames of the
command line's sweeps and saves the command line's file."""
import os

import reference
from browser_test import PageTest


class SweepListTest(PageTest):
    def fill(self, selector, text):
        field = self.browser.find(selector)
        field.clear()
        field.send_keys(text)

    def test_two_sweeps_and_a_loop_travel_in_the_link_and_save_as_the_command_lines(self):
        b = self.browser
        self.open("a=3&b=5&c=7&smooth=1")
        b.find("#sweep-name option[value='a']").click()
        for selector, text in [("#sweep-from", "3"), ("#sweep-to", "4"), ("#sweep-frames", "4"),
                               ("#sweep-fps", "10"), ("#image-size", "200")]:
            self.fill(selector, text)
        b.find("#add-sweep").click()
        row = ".sweep-row:nth-of-type(1)"
        b.find(row + " select option[value='steps']").click()
        self.fill(row + " label:nth-of-type(2) input", "300")
        self.fill(row + " label:nth-of-type(3) input", "600")
        # A third, removed again, leaves no trace.
        b.find("#add-sweep").click()
        b.find(".sweep-row:nth-of-type(2) button").click()
        self.assertEqual(len(b.driver.find_elements("css selector", ".sweep-row")), 1)
        b.find("#sweep-loop").click()
        b.find("#play").click()
        b.find("#play").click()
        link = b.fragment()
        self.assertIn("&sweep=a=3:4&sweep=steps=300:600&frames=4&fps=10&loop=1", link)
        self.assertShowsItsLink("a paused frame of two sweeps")

        b.find("#animation-format option[value='webp']").click()
        b.find("#save-animation").click()
        got = b.downloaded("sinevane.webp", timeout=120)
        settings = {k: v for k, v in b.settings().items() if k not in ("a", "steps", "sweep", "frames", "fps", "loop")}
        expected = self.renderer.file(reference.options_of_link(settings) + [
            "--sweep", "a=3:4", "--sweep", "steps=300:600", "--loop", "--frames", "4", "--fps", "10",
            "--size", "200"], "expected.webp")
        self.assertTrue(got == expected, "the WebP of two sweeps differs from the command line's (%d bytes, not %d)"
                        % (len(got), len(expected)))

        # The link gives the list back in a new page.
        self.open(link)
        self.assertEqual(b.find("#sweep-name").get_attribute("value"), "a")
        self.assertEqual([b.find("#sweep-from").get_attribute("value"), b.find("#sweep-to").get_attribute("value")],
                         ["3", "4"])
        rows = b.driver.find_elements("css selector", ".sweep-row")
        self.assertEqual(len(rows), 1)
        self.assertEqual(b.find(".sweep-row select").get_attribute("value"), "steps")
        self.assertTrue(b.find("#sweep-loop").is_selected())
        self.assertEqual(b.find("#sweep-frames").get_attribute("value"), "4")

    def test_an_embedded_link_plays_its_animation(self):
        b = self.browser
        self.open("a=3&b=5&c=7&sweep=b=5:6&frames=8&fps=20&embed=1")
        self.assertEqual(b.find("#play").get_attribute("aria-pressed"), "true")
        seen = set()
        b.wait_until(lambda: seen.add(b.value(2)) or len(seen) >= 3, "three frames played", timeout=10)
