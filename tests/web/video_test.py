"""The page's video: a sweep saved as WebM and, where the browser's encoder
has it, MP4, which a <video> plays to its end in the sweep's time, with
the sweep's frames. Run by browser_test.py, whose PageTest and arguments it
shares."""
import json
import os
import shutil
import subprocess
import tempfile
from urllib.parse import quote

import browser_test
import reference

FIGURE = "figure=2&a=3&b=5&c=7&d=2&steps=500&pen=ball&color=12ABEF&smooth=1&grid=1"

# A page of the test's own, outside the figures' page and its policy, that
# plays a video file to its end and tells its length.
PLAYER = """<!DOCTYPE html><html><body><video id="v" muted></video><script>
  const v = document.getElementById('v');
  window.played = new Promise((done) => {
    v.addEventListener('ended', () => done({ended: true, duration: v.duration, width: v.videoWidth}));
    v.addEventListener('error', () => done({ended: false, error: v.error && v.error.message}));
  });
  v.src = decodeURIComponent(location.hash.slice(1));
  v.play();
</script></body></html>"""


# A browser that has the file system access to write a file as it is made,
# with a file the user picked standing in for the disk: the page's writes to
# it, kept for the test.
PICKED_FILE = """
    window.testPicked = null;
    window.testWrites = [];
    window.showSaveFilePicker = async (options) => {
      window.testPicked = options;
      return { createWritable: async () => ({
        write: async (w) => { window.testWrites.push([w.type, w.position, Array.from(new Uint8Array(w.data))]); },
        close: async () => { window.testWrites.push(['close']); },
        abort: async () => { window.testWrites.push(['abort']); },
      }) };
    };"""


class VideoPage(browser_test.PageTest):
    """The page with a script of the test's own run before the page's."""
    def setUp(self):
        self.injected = self.browser.driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": self.injection()})["identifier"]

    def tearDown(self):
        self.browser.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": self.injected})

    def injection(self):
        # Without file system access: the video comes as a download.
        return "delete window.showSaveFilePicker;"

    def offered(self):
        b = self.browser
        b.wait_until(lambda: b.driver.execute_script("return document.getElementById('page').dataset.video"),
                     "the video formats offered")
        return b.driver.execute_script("return document.getElementById('page').dataset.video").split()

    def save(self, container, frames, fps, size):
        self.start_save(container, frames, fps, size)
        return self.browser.downloaded("sinevane." + container, timeout=120)

    def start_save(self, container, frames, fps, size):
        """Sweeps c from 7 to 8 into an animation of this format and asks for it."""
        b = self.browser
        b.find("#animation-format option[value='%s']" % container).click()
        b.find("#sweep-name option[value='c']").click()
        for field, text in [("#sweep-from", "7"), ("#sweep-to", "8"), ("#sweep-frames", str(frames)),
                            ("#sweep-fps", str(fps)), ("#image-size", str(size))]:
            b.find(field).clear()
            b.find(field).send_keys(text)
        b.find("#save-animation").click()

    def play(self, data, name):
        """What the test's player says of the file once played to its end."""
        b = self.browser
        folder = tempfile.mkdtemp(prefix="sinevane-video-")
        try:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            with open(os.path.join(folder, "player.html"), "w") as f:
                f.write(PLAYER)
            b.driver.get("file://" + quote(os.path.join(folder, "player.html")) + "#" + quote(name))
            b.driver.set_script_timeout(60)
            played = b.driver.execute_async_script("window.played.then(arguments[arguments.length - 1])")
            probed = None
            if shutil.which("ffprobe"):
                probed = json.loads(subprocess.run(
                    ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                     "stream=codec_name,width,height,nb_read_frames", "-of", "json", os.path.join(folder, name)],
                    capture_output=True, text=True, check=True).stdout)["streams"][0]
            return played, probed
        finally:
            shutil.rmtree(folder, ignore_errors=True)



class VideoTest(VideoPage):
    def test_the_video_plays_to_its_end_with_the_sweeps_length_and_frames(self):
        self.open(FIGURE)
        offered = self.offered()
        self.assertIn("webm", offered, "Chromium encodes VP9")
        codecs = {"webm": "vp9", "mp4": "h264"}
        for container, frames, fps, size in [("webm", 12, 10, 200), ("webm", 30, 30, 320), ("mp4", 24, 12, 240)]:
            if container not in offered:
                continue
            with self.subTest(container=container, frames=frames, fps=fps):
                self.open(FIGURE)
                self.offered()
                data = self.save(container, frames, fps, size)
                played, probed = self.play(data, "sinevane." + container)
                self.assertTrue(played["ended"], played)
                self.assertAlmostEqual(played["duration"], frames / fps, delta=0.5 / fps)
                self.assertEqual(played["width"], size)
                if probed:
                    self.assertEqual((probed["codec_name"], probed["width"], probed["height"],
                                      int(probed["nb_read_frames"])), (codecs[container], size, size, frames))

    def test_a_size_the_video_cannot_take_is_named(self):
        b = self.browser
        self.open(FIGURE)
        offered = self.offered()
        cases = [("webm", "99", "size takes a whole number from 100 to 8192")]
        if "mp4" in offered:
            cases.append(("mp4", "201", "an MP4 video takes an even size, not 201"))
        for container, size, said in cases:
            with self.subTest(container=container):
                link, pixels = b.fragment(), b.pixels()
                b.find("#animation-format option[value='%s']" % container).click()
                b.find("#image-size").clear()
                b.find("#image-size").send_keys(size)
                b.find("#save-animation").click()
                self.assertRefused("The video is not saved: " + said, link, pixels)


class PickedFileTest(VideoPage):
    def injection(self):
        return PICKED_FILE

    def test_a_video_is_written_to_the_picked_file_as_it_is_made(self):
        b = self.browser
        self.open(FIGURE)
        self.offered()
        frames, fps, size = 20, 10, 160
        b.find("#animation-format option[value='webm']").click()
        for field, text in [("#sweep-from", "7"), ("#sweep-to", "8"), ("#sweep-frames", str(frames)),
                            ("#sweep-fps", str(fps)), ("#image-size", str(size))]:
            b.find(field).clear()
            b.find(field).send_keys(text)
        b.find("#save-animation").click()
        b.wait_until(lambda: b.status() == "The video is saved.", "the video written; the status says " + b.status(),
                     timeout=60)
        picked = b.driver.execute_script("return window.testPicked")
        self.assertEqual(picked["suggestedName"], "sinevane.webm")
        writes = b.driver.execute_script("return window.testWrites")
        self.assertEqual(writes[-1], ["close"])
        data = bytearray()
        for kind, position, piece in (w for w in writes[:-1]):
            self.assertEqual(kind, "write")
            data.extend(bytes(max(0, position - len(data))))
            data[position:position + len(piece)] = bytes(piece)
        played, probed = self.play(bytes(data), "picked.webm")
        self.assertTrue(played["ended"], played)
        self.assertAlmostEqual(played["duration"], frames / fps, delta=0.5 / fps)
        if probed:
            self.assertEqual(int(probed["nb_read_frames"]), frames)
        self.assertEqual([n for n in os.listdir(b.downloads) if n.startswith("sinevane")], [])


    def test_an_animation_is_written_to_the_picked_file_frame_by_frame_as_the_command_line_writes_it(self):
        b = self.browser
        frames, fps, size = 6, 10, 300
        for extension in ["gif", "webp"]:
            with self.subTest(extension=extension):
                self.open(FIGURE)
                args = reference.options_of_link(b.settings())
                self.start_save(extension, frames, fps, size)
                b.wait_until(lambda: b.status() == "The animation is saved.",
                             "the animation written; the status says " + b.status(), timeout=60)
                self.assertEqual(b.driver.execute_script("return window.testPicked")["suggestedName"],
                                 "sinevane." + extension)
                writes = b.driver.execute_script("return window.testWrites")
                self.assertEqual(writes[-1], ["close"])
                # A write or more a frame as it is made, not the whole file at the end.
                self.assertGreaterEqual(len(writes) - 1, frames)
                data = bytearray()
                for kind, position, piece in (w for w in writes[:-1]):
                    self.assertEqual(kind, "write")
                    data.extend(bytes(max(0, position + len(piece) - len(data))))
                    data[position:position + len(piece)] = bytes(piece)
                at = args.index("--c")
                expected = self.renderer.file(args[:at] + args[at + 2:] + [
                    "--sweep", "c=7:8", "--frames", str(frames), "--fps", str(fps), "--size", str(size)],
                    "expected." + extension)
                self.assertTrue(bytes(data) == expected, "the %s written to the picked file differs from the command "
                                "line's (%d bytes instead of %d)" % (extension, len(data), len(expected)))
                self.assertEqual([n for n in os.listdir(b.downloads) if n.startswith("sinevane")], [])

    def test_a_size_the_video_cannot_take_is_named_before_a_file_is_picked(self):
        b = self.browser
        self.open(FIGURE)
        self.offered()
        link, pixels = b.fragment(), b.pixels()
        b.find("#animation-format option[value='webm']").click()
        b.find("#image-size").clear()
        b.find("#image-size").send_keys("8200")
        b.find("#save-animation").click()
        self.assertRefused("The video is not saved: size takes a whole number from 100 to 8192", link, pixels)
        self.assertIsNone(b.driver.execute_script("return window.testPicked"))


class NoVideoEncoderTest(browser_test.PageTest):
    def test_a_browser_without_a_video_encoder_is_told_so_and_offered_webp(self):
        b = self.browser
        hidden = b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                          {"source": "delete window.VideoEncoder;"})
        try:
            self.open(FIGURE)
            b.wait_until(lambda: b.find("#video-note").is_displayed(), "the note")
            self.assertEqual(b.find("#video-note").text,
                             "This browser cannot encode video: save the animation as WebP instead.")
            offered = [o.get_attribute("value") for o in b.driver.find_elements("css selector", "#animation-format option")]
            self.assertEqual(offered, ["webp", "gif"])
        finally:
            b.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": hidden["identifier"]})
        self.open(FIGURE)
        self.assertFalse(b.find("#video-note").is_displayed())


class PiecedFileTest(browser_test.PageTest):
    def test_pieces_written_anywhere_make_the_file(self):
        """The video's file as its pieces come: appended, past the end, and
        written over, across the seams of the earlier ones."""
        b = self.browser
        self.open()
        cases = [
            ("appended", [(0, "abc"), (3, "def")], "abcdef"),
            ("a gap", [(0, "ab"), (4, "ef")], "ab\0\0ef"),
            ("over one", [(0, "abcdef"), (1, "XY")], "aXYdef"),
            ("across seams", [(0, "abc"), (3, "def"), (6, "ghi"), (2, "XYZWV")], "abXYZWVhi"),
            ("over the end", [(0, "abc"), (2, "XYZ")], "abXYZ"),
            ("at the start", [(0, "abc"), (3, "def"), (0, "X")], "Xbcdef"),
        ]
        for name, writes, expected in cases:
            with self.subTest(case=name):
                got = b.driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    const file = new PageWorkers.PiecedFile();
                    for (const [position, text] of arguments[0]) file.write(position, new TextEncoder().encode(text));
                    file.blob('application/octet-stream').arrayBuffer()
                      .then((bytes) => done(String.fromCharCode(...new Uint8Array(bytes))));""", writes)
                self.assertEqual(got, expected)
