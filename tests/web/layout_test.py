"""The page's layout on the screens of laptops, tablets and phones at each
pixel ratio: the figure takes the largest square the controls leave, has a
canvas pixel for every device pixel, draws the command line's picture of
that size, and stays in view while the controls are used. Run by
browser_test.py, whose PageTest and arguments it shares."""
import os
import tempfile

import browser_test

SCREENS = [(1366, 900), (1280, 720), (820, 1180), (390, 844)]
RATIOS = [1, 2, 3]
# The room the page leaves the controls beside the figure or below it, and
# its padding, as web/page.js lays it out.
PANEL_WIDTH, SHEET_HEIGHT, PADDING = 360, 300, 8
FIGURE = "figure=2&a=3&b=5&c=7&d=2&steps=300&pen=ring&color=12ABEF&smooth=1&grid=1"

MEASURE = """
    const box = (e) => { const r = e.getBoundingClientRect();
                         return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                                 width: r.width, height: r.height}; };
    const canvas = document.getElementById('figure');
    return {figure: box(canvas), controls: box(document.querySelector('.controls')),
            backing: [canvas.width, canvas.height], layout: document.getElementById('page').dataset.layout,
            view: [window.innerWidth, window.innerHeight],
            page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
            scrolled: [window.scrollX, window.scrollY], ratio: window.devicePixelRatio};"""


class LayoutTest(browser_test.PageTest):
    def screen(self, width, height, ratio):
        self.browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": width < 600})

    def tearDown(self):
        self.browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def measure(self):
        self.browser.wait_drawn()
        return self.browser.driver.execute_script(MEASURE)

    def assertFigureInView(self, m, what):
        f, (vw, vh) = m["figure"], m["view"]
        self.assertGreaterEqual(f["left"], 0, what)
        self.assertGreaterEqual(f["top"], 0, what)
        self.assertLessEqual(f["right"], vw + 0.01, what)
        self.assertLessEqual(f["bottom"], vh + 0.01, what)

    def test_the_figure_takes_the_largest_square_at_every_screen_and_ratio(self):
        b = self.browser
        shots = tempfile.mkdtemp(prefix="sinevane-layout-")
        for width, height in SCREENS:
            for ratio in RATIOS:
                what = "%dx%d at %d" % (width, height, ratio)
                with self.subTest(screen=what):
                    self.screen(width, height, ratio)
                    self.open(FIGURE)
                    m = self.measure()
                    f, c, (vw, vh) = m["figure"], m["controls"], m["view"]
                    self.assertEqual(m["view"], [width, height], what)
                    self.assertAlmostEqual(f["width"], f["height"], delta=0.01, msg=what)
                    self.assertFigureInView(m, what)
                    self.assertLessEqual(m["page"][0], vw, what + ": the page is wider than the screen")
                    self.assertLessEqual(m["page"][1], vh, what + ": the page scrolls; its controls should")
                    # A canvas pixel for every device pixel: not stretched.
                    self.assertEqual(m["backing"][0], m["backing"][1], what)
                    self.assertAlmostEqual(m["backing"][0], f["width"] * ratio, delta=0.5, msg=what)
                    # The controls beside or below, never over the figure,
                    # with at least their room, and the figure as large as
                    # that room lets it be: bounded by the screen or by it.
                    if m["layout"] == "side":
                        self.assertGreaterEqual(c["left"], f["right"], what)
                        self.assertGreaterEqual(c["width"], PANEL_WIDTH - 1, what)
                        bounded = [vh - 2 * PADDING - f["height"], c["width"] - PANEL_WIDTH]
                    else:
                        self.assertEqual(m["layout"], "sheet", what)
                        self.assertGreaterEqual(c["top"], f["bottom"], what)
                        self.assertGreaterEqual(c["height"], SHEET_HEIGHT - 1, what)
                        bounded = [vw - 2 * PADDING - f["width"], c["height"] - SHEET_HEIGHT]
                    self.assertLess(min(bounded), 1.5, "%s: the figure (%.1f px) could be larger: %s"
                                    % (what, f["width"], bounded))
                    b.driver.save_screenshot(os.path.join(shots, "%dx%d-%d.png" % (width, height, ratio)))
                    if ratio == 3 or (width, height, ratio) == (1280, 720, 2):
                        self.assertShowsItsLink(what)

    def test_the_figure_stays_in_view_while_the_controls_are_used(self):
        b = self.browser
        for width, height, ratio in [(390, 844, 3), (1280, 720, 1)]:
            what = "%dx%d at %d" % (width, height, ratio)
            with self.subTest(screen=what):
                self.screen(width, height, ratio)
                self.open(FIGURE)
                before = self.measure()
                # The last controls, scrolled to within the panel or sheet.
                b.find("#grid").click()
                b.find("#sweep-fps").click()
                after = self.measure()
                self.assertEqual(after["scrolled"], [0, 0], what + ": the page scrolled, not its controls")
                self.assertEqual(after["figure"], before["figure"], what)
                self.assertFigureInView(after, what)
                scrolled = b.driver.execute_script("return document.querySelector('.controls').scrollTop")
                self.assertGreater(scrolled, 0, what + ": the controls did not need to scroll")
                self.assertEqual(b.settings()["grid"], "0")
                self.assertShowsItsLink(what)

    def test_the_figure_follows_a_change_of_the_window(self):
        b = self.browser
        self.screen(1366, 900, 1)
        self.open(FIGURE)
        first = self.measure()
        self.screen(1280, 720, 2)
        b.wait_until(lambda: b.driver.execute_script(MEASURE)["backing"] != first["backing"], "a new canvas size")
        after = self.measure()
        self.assertAlmostEqual(after["backing"][0], after["figure"]["width"] * 2, delta=0.5)
        self.assertFigureInView(after, "after the change")
        self.assertShowsItsLink("after the change")
