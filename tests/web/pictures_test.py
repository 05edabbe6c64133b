"""The pictures the page saves: each carries the link of its figure, and
dropped back on the page opens it; the drawing and the meshes are the command
line's files. Run by browser_test.py, whose PageTest and arguments it shares."""
import os
import struct
import zlib

import browser_test
import reference

LINK = "figure=2&a=-2.5&b=3&c=0.125&d=7&steps=650&pen=frame&color=FFFF00&smooth=1&grid=1"


def plain_png(path):
    """A PNG of one white pixel that carries no settings."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"\x00\xff\xff\xff")) + chunk(b"IEND", b""))


class PicturesTest(browser_test.PageTest):
    def save(self, format_value, name):
        b = self.browser
        b.driver.execute_script(
            "const s = document.getElementById('image-format'); s.value = arguments[0];"
            "s.dispatchEvent(new Event('change', {bubbles: true}));", format_value)
        b.find("#save-image").click()
        return b.downloaded(name, timeout=60)

    def test_a_saved_picture_dropped_back_opens_its_figure(self):
        b = self.browser
        folder = self.renderer.folder
        self.open(LINK)
        saved = {}
        for value, name in (("png", "sinevane.png"), ("svg", "sinevane.svg")):
            path = os.path.join(folder, "dropped-" + name)
            with open(path, "wb") as f:
                f.write(self.save(value, name))
            saved[name] = path
        # And an animated WebP of the command line, which carries its first frame's link.
        animated = os.path.join(folder, "swept.webp")
        args = reference.options_of_link(b.settings())
        at = args.index("--d")
        self.renderer.run(args[:at] + args[at + 2:] + ["--sweep", "d=7:8", "--frames", "2", "--size", "200",
                                                       "-o", animated])
        saved["swept.webp"] = animated
        for name, path in saved.items():
            with self.subTest(picture=name):
                self.open("figure=1&a=1&b=1&c=1")
                b.drop(path)
                b.wait_until(lambda: b.fragment() == LINK, "the link of %s; the page shows %s" % (name, b.fragment()))
                self.assertEqual(b.status(), "Opened %s." % os.path.basename(path))
                self.assertShowsItsLink("a dropped " + name)

        plain = os.path.join(folder, "plain.png")
        plain_png(plain)
        before = b.fragment()
        pixels = b.pixels()
        b.drop(plain)
        self.assertRefused('No settings were found in "plain.png": the picture carries none', before, pixels)

    def test_the_drawing_and_the_meshes_are_the_command_lines_files(self):
        b = self.browser
        self.open(LINK)
        args = reference.options_of_link(b.settings())
        self.assertTrue(self.save("svg", "sinevane.svg") ==
                        self.renderer.file(args + ["--background", "white"], "expected.svg"),
                        "the SVG drawing differs from the command line's")
        b.find("#transparent").click()
        b.find("#image-size").clear()
        b.find("#image-size").send_keys("333")
        self.assertTrue(self.save("svg", "sinevane.svg") == self.renderer.file(args + ["--size", "333"], "expected.svg"),
                        "the transparent SVG drawing of 333 pixels differs from the command line's")
        for extension in ("stl", "obj"):
            with self.subTest(mesh=extension):
                self.assertTrue(self.save(extension, "sinevane." + extension) ==
                                self.renderer.file(args, "expected." + extension),
                                "the %s mesh differs from the command line's" % extension)
        # A figure of a single point has no drawing and no mesh.
        self.open("a=0&b=0&c=0&d=0")
        before, pixels = b.fragment(), b.pixels()
        for value in ("svg", "stl"):
            b.driver.execute_script("document.getElementById('image-format').value = arguments[0];", value)
            b.find("#save-image").click()
            self.assertRefused("the figure is a single point", before, pixels)
