#!/usr/bin/env python3
"""The videos sinevane-render writes, played by headless Chromium: a <video>
element loads each, plays it to its end and states the sweep's duration.

usage: video_playback_test.py --build BUILD [unittest options]
BUILD is the native build, with sinevane-render built.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from urllib.parse import quote

HERE = os.path.dirname(os.path.abspath(__file__))
ARGS = None

PLAYER = """<!doctype html><meta charset="utf-8"><title>player</title>
<video id="video" muted playsinline preload="auto"></video>
<script>
  const video = document.getElementById("video");
  window.playback = {events: [], error: null};
  for (const name of ["loadedmetadata", "playing", "ended"]) {
    video.addEventListener(name, () => window.playback.events.push(name));
  }
  video.addEventListener("error", () => { window.playback.error = video.error ? video.error.code : -1; });
  window.playVideo = (src) => { video.src = src; video.play().catch((e) => { window.playback.error = String(e); }); };
</script>
"""


class VideoPlaybackTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import browser
        browser.CHROMIUM_FLAGS.append("--autoplay-policy=no-user-gesture-required")
        cls.browser = browser.Browser()
        cls.folder = tempfile.mkdtemp(prefix="sinevane-videos-")
        cls.render = os.path.join(ARGS.build, "tools", "sinevane-render")
        with open(os.path.join(cls.folder, "player.html"), "w", encoding="utf-8") as f:
            f.write(PLAYER)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def play(self, name, frames, fps):
        """Writes the sweep as `name`, plays it and returns what the element says."""
        path = os.path.join(self.folder, name)
        subprocess.run([self.render, "--b", "5", "--c", "7", "--smooth", "--sweep", "a=1:3",
                        "--frames", str(frames), "--fps", str(fps), "--size", "400", "-o", path], check=True)
        driver = self.browser.driver
        driver.get("file://" + quote(os.path.join(self.folder, "player.html")))
        driver.execute_script("window.playVideo(arguments[0]);", "file://" + quote(path))
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            state = driver.execute_script(
                "return {events: window.playback.events, error: window.playback.error, "
                "duration: document.getElementById('video').duration, "
                "width: document.getElementById('video').videoWidth};")
            if state["error"] is not None or "ended" in state["events"]:
                return state
            time.sleep(0.05)
        self.fail("%s did not play to its end: %s" % (name, state))

    def test_chromium_plays_each_video_to_its_end_with_its_duration(self):
        for name, frames, fps in [("sweep.mp4", 50, 25), ("sweep.webm", 50, 25), ("slow.mp4", 12, 10),
                                  ("slow.webm", 12, 10)]:
            with self.subTest(name):
                state = self.play(name, frames, fps)
                self.assertIsNone(state["error"], "the element refused the video")
                self.assertEqual(state["events"], ["loadedmetadata", "playing", "ended"])
                self.assertAlmostEqual(state["duration"], frames / fps, delta=0.0015)
                self.assertEqual(state["width"], 400)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    ARGS, rest = parser.parse_known_args()
    sys.path.insert(0, HERE)
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    result = program.result
    failed = len(result.failures) + len(result.errors)
    sys.exit(0 if failed == 0 and result.testsRun > 0 else 1)


if __name__ == "__main__":
    main()
