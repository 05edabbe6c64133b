"""Turning the figure on the page in headless Chromium: a mouse drag, a
Shift-drag for the roll, the wheel, one finger and a two-finger pinch, each
through the browser's own input events; the link follows, undo takes a drag
back whole, and every picture is the command line's for the link's values."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from browser_test import PageTest


class ViewTest(PageTest):
    def centre(self):
        return self.browser.driver.execute_script("""
            const r = document.getElementById('figure').getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2, r.width];""")

    def touch(self, kind, points):
        self.browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)]})

    def test_a_drag_the_wheel_and_fingers_turn_and_zoom_the_figure(self):
        b = self.browser
        self.open("figure=2&a=3&b=5&c=7&d=2&smooth=1")
        x, y, width = self.centre()
        figure = b.find("#figure")
        # (what is done, the settings it changes, each a function of the pixels dragged)
        ActionChains(b.driver).move_to_element(figure).click_and_hold().move_by_offset(40, 0) \
            .move_by_offset(0, -30).release().perform()
        s = b.settings()
        # Half a degree for each pixel of the 800, counted from where the drag began.
        self.assertEqual(float(s["azimuth"]), round(40 * 800 / width) * 0.5)
        self.assertEqual(float(s["elevation"]), round(-30 * 800 / width) * 0.5)
        self.assertEqual(b.address_fragment(), b.fragment())
        self.assertShowsItsLink("after a drag")
        turned = b.fragment()

        ActionChains(b.driver).move_to_element(figure).key_down(Keys.SHIFT).click_and_hold() \
            .move_by_offset(-20, 0).release().key_up(Keys.SHIFT).perform()
        self.assertEqual(float(b.settings()["roll"]), round(-20 * 800 / width) * 0.5)
        self.assertEqual((b.settings()["azimuth"], b.settings()["elevation"]), (s["azimuth"], s["elevation"]))

        b.driver.execute_script("""
            document.getElementById('figure').dispatchEvent(
              new WheelEvent('wheel', {deltaY: -200, deltaMode: 0, bubbles: true, cancelable: true}));""")
        self.assertAlmostEqual(float(b.settings()["zoom"]), 1.1 ** 2, delta=1e-5)
        self.assertShowsItsLink("zoomed")

        # Each drag and each turn of the wheel is one step back.
        b.find("#undo").click()
        self.assertNotIn("zoom", b.settings())
        b.find("#undo").click()
        self.assertEqual(b.fragment(), turned)
        self.assertShowsItsLink("undone")

        # A finger turns the figure, two fingers zoom it.
        self.touch("touchStart", [(x, y)])
        self.touch("touchMove", [(x + 30, y)])
        self.touch("touchEnd", [])
        self.assertEqual(float(b.settings()["azimuth"]), float(s["azimuth"]) + round(30 * 800 / width) * 0.5)
        self.touch("touchStart", [(x - 50, y), (x + 50, y)])
        self.touch("touchMove", [(x - 100, y), (x + 100, y)])
        self.touch("touchEnd", [])
        # Twice as far apart: whole notches of the wheel's zoom, seven of them.
        self.assertAlmostEqual(float(b.settings()["zoom"]), 1.1 ** 7, delta=1e-4)
        self.assertShowsItsLink("pinched")

        # The fields show the view and take typed values; the reset ends it.
        self.assertEqual(b.find("#setting-zoom").get_attribute("value"), b.settings()["zoom"])
        b.find("#setting-projection option[value='perspective']").click()
        self.assertEqual(b.settings()["projection"], "perspective")
        field = b.find("#setting-fov")
        field.clear()
        field.send_keys(" 90,5\n")
        self.assertEqual(b.settings()["fov"], "90.5")
        field.clear()
        field.send_keys("500\n")
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        self.assertIn("fov", b.find("#setting-fov-message").text)
        self.assertShowsItsLink("in perspective")
        b.find("#reset-view").click()
        for name in ["azimuth", "elevation", "roll", "zoom", "projection"]:
            self.assertNotIn(name, b.settings())
        self.assertShowsItsLink("after the view's reset")

    def test_a_link_with_a_view_opens_the_same_view(self):
        b = self.browser
        link = "figure=1&a=3&b=5&c=7&azimuth=30&elevation=20&roll=-10&zoom=1.5&projection=orthographic"
        self.open(link)
        self.assertEqual(b.status(), "")
        for name, value in [("azimuth", "30"), ("elevation", "20"), ("roll", "-10"), ("zoom", "1.5"),
                            ("projection", "orthographic")]:
            self.assertEqual(b.settings()[name], value)
            self.assertEqual(b.find("#setting-" + name).get_attribute("value"), value)
        self.assertShowsItsLink("a link's view")
