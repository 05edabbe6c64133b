"""The page's colours of the curve: how it is coloured and the gradient, picked
on the page, draw the command line's picture, go into the link and undo as
one step; a link's choices are the ones shown. Run by browser_test.py, whose
PageTest and arguments it shares."""
import browser_test
import reference

FIGURE = "figure=2&a=3&b=5&c=7&d=2&steps=500&pen=ring&color=12ABEF"


class ColoursTest(browser_test.PageTest):
    def gradient_names(self):
        names = self.browser.driver.execute_script(
            "return Array.from(document.querySelectorAll('input[name=\"gradient\"]'), (r) => r.value)"
            ".filter((v) => v !== 'pen-to')")
        self.assertTrue(names, "the picker offers no named gradient")
        return names

    def pick(self, selector):
        self.browser.find(selector).click()

    def checked(self, name):
        return self.browser.driver.execute_script(
            "const r = document.querySelector('input[name=\"' + arguments[0] + '\"]:checked');"
            "return r ? r.value : null;", name)

    def strip(self, value):
        """The strip's colours, band by band, as RRGGBB."""
        return self.browser.driver.execute_script("""
            const c = document.querySelector('.gradient[data-gradient="' + arguments[0] + '"] canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, 1).data;
            const out = [];
            for (let i = 0; i < d.length; i += 4) {
              out.push([d[i], d[i + 1], d[i + 2]].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase());
            }
            return out;""", value)

    def set_second_colour(self, hex_colour):
        self.browser.driver.execute_script("""
            const c = document.querySelector('.pen-to-colour');
            c.value = arguments[0];
            c.dispatchEvent(new Event('input', {bubbles: true}));""", hex_colour)

    def test_along_each_gradient_draws_the_command_lines_picture(self):
        b = self.browser
        self.open(FIGURE)
        base = reference.options_of_link(b.settings())
        self.pick("input[name='colors'][value='along']")
        self.assertEqual(b.settings()["colors"], "along")
        for name in self.gradient_names():
            with self.subTest(gradient=name):
                self.pick(".gradient[data-gradient='%s']" % name)
                settings = b.settings()
                self.assertEqual((settings["colors"], settings.get("gradient", name)), ("along", name))
                self.assertEqual(self.checked("gradient"), name)
                self.assertPixelsLikeCommandLine(base + ["--colors", "along", "--gradient", name], "along " + name)
                self.assertShowsItsLink("along " + name)
        # The pen colour to a second one, by depth.
        self.pick("input[name='colors'][value='depth']")
        self.set_second_colour("#ff8000")
        self.assertEqual((b.settings()["colors"], b.settings()["gradient"]), ("depth", "pen-to:FF8000"))
        self.assertEqual(self.checked("gradient"), "pen-to")
        self.assertPixelsLikeCommandLine(base + ["--colors", "depth", "--gradient", "pen-to:FF8000"], "pen to orange")
        # Its strip runs from the pen colour to the second one.
        strip = self.strip("pen-to")
        self.assertEqual((strip[0], strip[-1]), (b.settings()["color"], "FF8000"))

    def test_a_gradient_picked_over_the_pen_colour_is_one_step_to_undo(self):
        b = self.browser
        self.open(FIGURE)
        before, pixels = b.fragment(), b.pixels()
        self.assertEqual(self.checked("colors"), "pen")
        name = self.gradient_names()[-1]
        self.pick(".gradient[data-gradient='%s']" % name)
        self.assertEqual(b.settings()["colors"], "along")
        self.assertFalse(b.pixels() == pixels, "a picked gradient left the pen's colour")
        self.assertShowsItsLink("a gradient over the pen colour")
        b.find("#undo").click()
        self.assertEqual(b.fragment(), before)
        self.assertEqual(self.checked("colors"), "pen")
        self.assertTrue(b.pixels() == pixels, "undo left another picture")
        b.find("#redo").click()
        self.assertEqual((b.settings()["colors"], self.checked("gradient")), ("along", name))
        # Back to one pen colour: the link says nothing of colours again.
        self.pick("input[name='colors'][value='pen']")
        self.assertNotIn("colors", b.settings())
        self.assertTrue(b.pixels() == pixels, "one pen colour is not the pen's picture")

    def test_a_links_colours_are_the_ones_shown(self):
        b = self.browser
        self.open(FIGURE)
        names = self.gradient_names()
        cases = [("depth", names[0], "8"), ("along", names[-1], "2"), ("depth", "pen-to:00FF80", "64")]
        for mode, gradient, bands in cases:
            with self.subTest(mode=mode, gradient=gradient, bands=bands):
                self.open("%s&colors=%s&gradient=%s&bands=%s" % (FIGURE, mode, gradient, bands))
                self.assertEqual(self.checked("colors"), mode)
                self.assertEqual(self.checked("gradient"), gradient.split(":")[0])
                self.assertEqual(b.find("#setting-bands").get_attribute("value"), bands)
                # Every strip shows the figure's bands.
                for name in names + ["pen-to"]:
                    self.assertEqual(len(self.strip(name)), int(bands), name)
                if gradient.startswith("pen-to:"):
                    self.assertEqual(b.find(".pen-to-colour").get_attribute("value"), "#" + gradient[7:].lower())
                    self.assertEqual(self.strip("pen-to")[-1], gradient[7:])
                self.assertShowsItsLink("a link's colours")
        # Bands typed in their field repaint the strips.
        field = b.find("#setting-bands")
        field.clear()
        field.send_keys("5\n")
        self.assertEqual(b.settings()["bands"], "5")
        self.assertEqual(len(self.strip(names[0])), 5)
