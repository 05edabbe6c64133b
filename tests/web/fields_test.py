"""The page's links, fields, keys, undo and gallery in headless Chromium, as a
user meets them: a link's good parts used and its bad ones named, typed text
forgiven or kept to be put right, keys held at the window's beat."""
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import reference
from browser_test import PageTest, tick_times

START = "figure=1&a=0&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0"


class ForgivingLinkTest(PageTest):
    def test_each_links_good_parts_apply_and_each_bad_part_is_named_once(self):
        b = self.browser
        long_value = "9" * 200000
        # (fragment, what the page then holds, the words naming each bad part)
        cases = [
            ("a=3&step=0.5&b=5", {"a": "3", "b": "5"}, ['no setting "step"']),
            ("a=2&b=x&c=4&b=x", {"a": "2", "b": "0", "c": "4"}, ['b takes a finite number, not "x"']),
            ("steps=" + long_value + "&grid=1", {"steps": "400", "grid": "1"},
             ['steps takes a whole number from 0 to 65535, not "' + "9" * 33 + "\u2026" + '"']),
            ("pen=ring&color=12345&smooth=2", {"pen": "ring", "color": "FFFFFF", "smooth": "0"},
             ['color takes six hex digits', 'smooth takes a whole number from 0 to 1']),
        ]
        for fragment, holds, said in cases:
            with self.subTest(fragment=fragment[:40]):
                self.open(fragment)
                status = b.status()
                self.assertTrue(b.status_is_error())
                for words in said:
                    self.assertEqual(status.count(words), 1, status)
                self.assertLess(len(status), 400)
                settings = b.settings()
                for name, value in holds.items():
                    self.assertEqual(settings[name], value, name)
                self.assertShowsItsLink(fragment[:40])
                # The address is the user's until the user changes something.
                self.assertEqual(b.address_fragment(), fragment)
                b.find("#grid").click()
                self.assertEqual(b.address_fragment(), b.fragment())

    def test_values_no_control_shows_are_said_with_what_they_draw(self):
        b = self.browser
        self.open("figure=9&pen=200&a=3")
        self.assertIn("figure 9: a single pen", b.find("#notes").text)
        self.assertIn("pen 200: drawn as a ring", b.find("#notes").text)
        checked = b.driver.execute_script("""return Array.from(document.querySelectorAll(
            'input[name="figure"]:checked, input[name="pen"]:checked'), (r) => r.name);""")
        self.assertEqual(checked, [])
        self.assertIn("figure 9", b.find("#figure").get_attribute("aria-label"))
        self.assertShowsItsLink("figure 9 with pen 200")
        b.find(".pen[data-shape='2']").click()
        self.assertNotIn("pen 200", b.find("#notes").text)
        self.assertIn("figure 9", b.find("#notes").text)

    def test_the_canvas_is_described_by_its_settings(self):
        b = self.browser
        self.open("figure=2&a=3&b=5&c=7&d=2&pen=cube&color=FF0000&grid=1")
        label = b.find("#figure").get_attribute("aria-label")
        for words in ["figure 2", "a = 3", "d = 2", "400 steps", "red cube", "on the grid"]:
            self.assertIn(words, label)
        b.find(".swatch[data-name='blue']").click()
        self.assertIn("blue cube", b.find("#figure").get_attribute("aria-label"))

    def test_a_field_shows_what_the_link_holds(self):
        b = self.browser
        self.open("a=3.1415927&b=-0.001&steps=65535")
        self.assertEqual([b.value(1), b.value(2), b.value(5)], ["3.1415927", "-0.001", "65535"])


class TypingTest(PageTest):
    def type(self, index, text):
        field = self.browser.find("#value-%d" % index)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text + "\n")

    def test_typed_text_is_trimmed_takes_a_comma_and_a_refusal_stays_marked(self):
        b = self.browser
        self.open("a=1")
        for index, typed, shown in [(5, " 7 ", "7"), (1, "4,5", "4.5"), (2, "  -0,25", "-0.25")]:
            self.type(index, typed)
            self.assertEqual(b.value(index), shown)
            self.assertEqual(b.find("#value-%d" % index).get_attribute("aria-invalid"), "false")
        self.assertEqual((b.settings()["steps"], b.settings()["a"], b.settings()["b"]), ("7", "4.5", "-0.25"))
        self.assertShowsItsLink("forgiven text")

        self.type(3, "1,2,3")
        field = b.find("#value-3")
        self.assertEqual(field.get_attribute("value"), "1,2,3")
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        message = b.find("#value-3-message")
        self.assertIn('c takes a finite number, not "1,2,3"', message.text)
        self.assertIn("value-3-message", field.get_attribute("aria-describedby"))
        # Another change leaves the refused text be; putting it right clears the mark.
        b.find("#smooth").click()
        self.assertEqual(field.get_attribute("value"), "1,2,3")
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        self.type(3, "1,5")
        self.assertEqual(field.get_attribute("aria-invalid"), "false")
        self.assertEqual(message.text, "")
        self.assertEqual(b.settings()["c"], "1.5")
        # A change of that value another way shows the value again.
        self.type(3, "oops")
        b.find(".value[data-index='3'] .step[data-up='1']").click()
        self.assertEqual((field.get_attribute("value"), field.get_attribute("aria-invalid")), ("3", "false"))  # 1.5 is put on the step first
        self.type(4, "oops")
        b.find("#undo").click()
        self.assertEqual((b.value(4), b.find("#value-4").get_attribute("aria-invalid")), ("0", "false"))
        self.assertEqual(b.value(3), "1.5")


class KeysTest(PageTest):
    def check_key_hold(self, selector, key, seconds, index, value_after):
        b = self.browser
        for attempt in range(4):
            self.open("a=0&b=0&c=0&steps=400")
            before = b.value(index)
            b.driver.execute_script("arguments[0].focus()", b.find(selector))
            held = self.hold_key_focused(key, seconds)
            if any(abs(t - held) < 30 for t in tick_times(held + 100)):
                continue
            steps = 1 + sum(1 for t in tick_times(held) if t < held)
            expected = value_after(before, steps)
            b.wait_until(lambda: b.value(index) == expected, "%d steps in %.0f ms: %s from %s; the field shows %s" % (
                steps, held, expected, before, b.value(index)))
            time.sleep(0.8)
            self.assertEqual(b.value(index), expected, "it went on after the release")
            return steps
        self.fail("every hold ended at a repeat")

    def hold_key_focused(self, key, seconds):
        b = self.browser
        b.driver.execute_script("""
            window.testHold = {};
            for (const type of ['keydown', 'keyup']) {
              document.addEventListener(type, (e) => { window.testHold[type] = e.timeStamp; }, {capture: true, once: true});
            }""")
        ActionChains(b.driver).key_down(key).pause(seconds).key_up(key).perform()
        return b.driver.execute_script("return window.testHold.keyup - window.testHold.keydown")

    def test_keys_held_step_at_the_windows_beat(self):
        # (what is focused, the key, the value's index, the value after n beats)
        cases = [("#value-1", Keys.ARROW_UP, 1, lambda before, n: "%d" % (int(before) + n)),
                 ("#value-2", Keys.ARROW_DOWN, 2, lambda before, n: "%d" % (int(before) - n)),
                 ("#value-3", Keys.PAGE_UP, 3, lambda before, n: "%d" % (int(before) + 10 * n)),
                 (".value[data-index='1'] .step[data-up='1']", Keys.ENTER, 1,
                  lambda before, n: "%d" % (int(before) + n))]
        for selector, key, index, value_after in cases:
            with self.subTest(selector=selector, key=key):
                steps = self.check_key_hold(selector, key, 1.25, index, value_after)
                self.assertGreaterEqual(steps, 3)
                # One hold is one step to undo.
                self.browser.find("#undo").click()
                self.assertEqual(self.browser.value(index), "0")

    def test_a_single_key_press_steps_once(self):
        b = self.browser
        self.open("a=0&steps=400")
        field = b.find("#value-1")
        field.click()
        for key, shown in [(Keys.PAGE_DOWN, "-10"), (Keys.ARROW_UP, "-9"), (Keys.PAGE_UP, "1"), (Keys.ARROW_DOWN, "0")]:
            field.send_keys(key)
            self.assertEqual(b.value(1), shown)
        self.assertShowsItsLink("keys")


class UndoTest(PageTest):
    def test_undo_and_redo_by_buttons_and_keys(self):
        b = self.browser
        self.open("a=3&b=5&c=7")
        self.assertEqual(b.find("#redo").get_attribute("disabled"), "true")
        b.find("#smooth").click()
        b.find(".pen[data-shape='4']").click()
        b.find(".value[data-index='1'] .step[data-up='1']").click()
        after = b.fragment()
        self.assertEqual((b.settings()["smooth"], b.settings()["pen"], b.settings()["a"]), ("1", "ring", "4"))
        b.find("#undo").click()
        self.assertEqual(b.settings()["a"], "3")
        ActionChains(b.driver).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        self.assertEqual(b.settings()["pen"], "ball")
        self.assertEqual(b.settings()["smooth"], "1")
        self.assertShowsItsLink("undone")
        ActionChains(b.driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("z").key_up(Keys.SHIFT) \
            .key_up(Keys.CONTROL).perform()
        self.assertEqual(b.settings()["pen"], "ring")
        b.find("#redo").click()
        self.assertEqual(b.fragment(), after)
        self.assertEqual(b.address_fragment(), after)
        self.assertEqual(b.find("#redo").get_attribute("disabled"), "true")
        self.assertShowsItsLink("redone")

    def test_the_link_follows_a_paused_animation(self):
        b = self.browser
        self.open("a=3&b=5&c=7")
        for field, text in [("#sweep-from", "4"), ("#sweep-to", "6"), ("#sweep-frames", "5"), ("#sweep-fps", "8")]:
            b.find(field).clear()
            b.find(field).send_keys(text)
        b.find("#sweep-name option[value='b']").click()
        b.find("#sweep-from").clear()
        b.find("#sweep-from").send_keys("4")
        b.find("#sweep-to").clear()
        b.find("#sweep-to").send_keys("6")
        b.find("#play").click()
        time.sleep(0.5)
        b.find("#play").click()
        shown = b.value(2)
        self.assertEqual(b.settings()["b"], shown)
        self.assertEqual(b.address_fragment(), b.fragment())
        self.assertShowsItsLink("paused")
        # The whole play is one step to undo.
        b.find("#undo").click()
        self.assertEqual(b.settings()["b"], "5")


class GalleryTest(PageTest):
    def test_the_page_opens_on_a_gallery_and_a_click_opens_a_figure(self):
        b = self.browser
        b.open(self.url)
        self.assertFalse(b.find("#gallery").get_attribute("hidden"))
        self.assertEqual(b.address_fragment(), "")
        figures = b.driver.find_elements("css selector", ".gallery-figure")
        self.assertEqual(len(figures), 12)
        links = [f.get_attribute("data-link") for f in figures]
        self.assertEqual(len(set(links)), 12)
        # Every small figure is drawn: none is left white.
        b.wait_until(lambda: b.driver.execute_script("""
            return Array.from(document.querySelectorAll('.gallery-figure canvas')).every((c) => {
              const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
              for (let i = 0; i < d.length; i += 4) if (d[i] !== 255 || d[i + 1] !== 255 || d[i + 2] !== 255) return true;
              return false;
            });"""), "every gallery figure drawn")
        for f in figures:
            self.assertTrue(f.get_attribute("aria-label").startswith("figure "))
        figures[5].click()
        self.assertTrue(b.find("#gallery").get_attribute("hidden"))
        self.assertEqual(b.address_fragment(), b.fragment())
        self.assertPixelsLikeCommandLine(
            reference.options_of_link(dict(p.split("=", 1) for p in links[5].split("&"))), "a gallery figure")
        self.assertShowsItsLink("a gallery figure")
        # The gallery again, and the start-up settings one click away.
        b.find("#show-gallery").click()
        b.find("#gallery-start").click()
        self.assertEqual(b.fragment(), START)
        self.assertShowsItsLink("the start-up settings")
