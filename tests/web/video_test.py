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


class VideoTest(browser_test.PageTest):
    def offered(self):
        b = self.browser
        b.wait_until(lambda: b.driver.execute_script("return document.getElementById('page').dataset.video"),
                     "the video formats offered")
        return b.driver.execute_script("return document.getElementById('page').dataset.video").split()

    def save(self, container, frames, fps, size):
        b = self.browser
        b.find("#animation-format option[value='%s']" % container).click()
        b.find("#sweep-name option[value='c']").click()
        for field, text in [("#sweep-from", "7"), ("#sweep-to", "8"), ("#sweep-frames", str(frames)),
                            ("#sweep-fps", str(fps)), ("#image-size", str(size))]:
            b.find(field).clear()
            b.find(field).send_keys(text)
        b.find("#save-animation").click()
        return b.downloaded("sinevane." + container, timeout=120)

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
