"""The page's accessibility in headless Chromium: axe-core with every rule it
has, AAA's included, in the light and the dark theme and in each state a user
meets, and targets large enough for a finger on a touch screen."""
import browser_test
from browser_test import PageTest

TOUCH_TARGET = 44  # CSS pixels a side


class AccessTest(PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(browser_test.ARGS.axe, encoding="utf-8") as f:
            cls.axe = f.read()

    def violations(self):
        """Every rule of axe-core, on the page as it stands."""
        d = self.browser.driver
        d.execute_script(self.axe)
        return d.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const rules = axe.getRules().map((r) => r.ruleId);
            axe.run(document, {runOnly: {type: 'rule', values: rules}, resultTypes: ['violations']})
              .then((r) => done(r.violations.map((v) => v.id + ': ' + v.help + ' at ' +
                                 v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', '))),
                    (e) => done(['axe failed: ' + e]));""")

    def ask_about_a_big_save(self):
        b = self.browser
        b.find("#image-size").clear()
        b.find("#image-size").send_keys("8192")
        b.find("#save-image").click()
        b.wait_until(lambda: b.find("#save-check").is_displayed(), "the question before a big save")

    def states(self):
        """The page in each state a user meets: the gallery, a figure with a
        refused link part and a refused field, values no control shows, the
        curve's colours picked, and the figure embedded."""
        b = self.browser
        b.open(self.url)
        yield "the gallery"
        self.open("a=3&b=x&figure=9&pen=200")
        field = b.find("#value-2")
        field.clear()
        field.send_keys("nonsense\n")
        yield "refusals and notes"
        self.open("a=3&b=5&c=7&smooth=1&grid=1&azimuth=20")
        yield "a turned figure"
        b.find("#add-sweep").click()
        yield "two swept values"
        self.ask_about_a_big_save()
        yield "a big save's question"
        self.open("a=3&b=5&c=7&colors=depth&gradient=pen-to:12ABEF&bands=8")
        yield "colours by depth, from the pen colour to another"
        self.open("a=3&b=5&c=7&embed=1")
        yield "embedded"

    def test_axe_with_every_rule_finds_nothing_in_either_theme(self):
        b = self.browser
        for theme in ["light", "dark"]:
            b.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                     {"features": [{"name": "prefers-color-scheme", "value": theme}]})
            try:
                for state in self.states():
                    with self.subTest(theme=theme, state=state):
                        self.assertEqual(self.violations(), [])
                        background = b.driver.execute_script(
                            "return getComputedStyle(document.documentElement).backgroundColor")
                        self.assertEqual(background == "rgb(24, 24, 24)", theme == "dark", background)
            finally:
                b.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_every_target_is_large_enough_for_a_finger_on_a_touch_screen(self):
        b = self.browser
        d = b.driver
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        try:
            for fragment in ["", "a=3&b=5&c=7"]:
                b.open(self.url + ("#" + fragment if fragment else ""))
                self.assertTrue(d.execute_script("return matchMedia('(pointer: coarse)').matches"))
                if fragment:
                    self.ask_about_a_big_save()
                small = d.execute_script("""
                    const targets = document.querySelectorAll(
                      'button, select, input:not([type="radio"]):not([type="file"]):not([type="checkbox"]), ' +
                      'label:has(> input[type="radio"]), label:has(> input[type="checkbox"])');
                    return Array.from(targets).filter((t) => t.offsetParent !== null).map((t) => {
                      const r = t.getBoundingClientRect();
                      return [t.id || t.className || t.textContent.trim().slice(0, 20), r.width, r.height];
                    }).filter(([, w, h]) => w < arguments[0] - 0.5 || h < arguments[0] - 0.5);""", TOUCH_TARGET)
                self.assertEqual(small, [], "targets under %d px with %r" % (TOUCH_TARGET, fragment))
        finally:
            d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
            d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_pens_and_colours_are_radio_groups_and_reset_is_named(self):
        b = self.browser
        self.open("pen=frame&color=00FF00")
        groups = b.driver.execute_script("""
            const names = (selector) => Array.from(document.querySelectorAll(selector), (r) => r.labels[0].textContent.trim());
            return [names('input[type="radio"][name="pen"]'), document.querySelector('input[name="pen"]:checked').value,
                    names('input[type="radio"][name="colour"]').length,
                    document.querySelector('input[name="colour"]:checked').labels[0].textContent.trim()];""")
        self.assertEqual(groups, [["ball", "cube", "frame", "ring"], "3", 7, "green"])
        self.assertEqual(b.find("#reset").text, "reset values")
        # The arrow keys move through a group as through any radio group.
        b.driver.execute_script("document.querySelector('input[name=\"pen\"]:checked').focus()")
        from selenium.webdriver.common.keys import Keys
        b.driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(b.settings()["pen"], "ring")
        self.assertShowsItsLink("a pen by the keyboard")
