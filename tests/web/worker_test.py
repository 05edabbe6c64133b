"""The page's work off its thread: big saves that ask first, keep the page
responsive, show their progress and stop at once, memory given back after a
save, a save that cannot fit refused before it starts, and playback that keeps time by
dropping the frames a slow figure cannot draw. Run by browser_test.py,
whose PageTest and arguments it shares."""
import os
import time

from selenium.webdriver.common.keys import Keys

import browser_test
import reference

TYPICAL = "figure=1&a=3&b=5&c=7&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0"
# A tenth of a second or more a figure on the page at the tests' window size.
HEAVY = "figure=1&a=179.01&b=89&c=91&d=0&steps=3000&pen=ball&color=FFFFFF&smooth=1&grid=1"

# Every task of the page's thread longer than 50 ms, which the browser
# reports as a long task, from here on.
WATCH_LONG_TASKS = """
    window.testLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.testLongTasks.push(Math.round(e.duration));
    }).observe({type: 'longtask'});"""

# Each value the progress bar takes, as "done/total".
WATCH_PROGRESS = """
    window.testProgress = [];
    const bar = document.getElementById('save-progress');
    new MutationObserver(() => window.testProgress.push(bar.value + '/' + bar.max))
      .observe(bar, {attributes: true, attributeFilter: ['value']});"""


def descendants(pid):
    """The processes below `pid`, read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    found, pending = [], [pid]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def renderer_memory(driver):
    """Bytes resident in the browser's page processes, where the page's
    workers run: the memory a save takes and should give back."""
    total = 0
    for pid in descendants(driver.service.process.pid):
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            with open("/proc/%d/status" % pid) as f:
                total += next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmRSS:"))
        except (OSError, StopIteration):
            continue
    return total


class SavingTest(browser_test.PageTest):
    def set_fields(self, fields):
        for field, text in fields:
            self.browser.find(field).clear()
            self.browser.find(field).send_keys(text)

    def confirm(self):
        """Goes on with the big save the page asks about."""
        b = self.browser
        b.wait_until(lambda: b.find("#save-check").is_displayed(), "the question before a big save")
        b.find("#save-go-on").click()

    def settled_memory(self):
        b = self.browser
        b.driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
        time.sleep(0.5)
        return renderer_memory(b.driver)

    def assertMemoryBack(self, start, what):
        b = self.browser
        samples = []

        def back():
            samples.append(self.settled_memory())
            return samples[-1] <= 1.2 * start
        b.wait_until(back, "%s: memory back within 1.2 x the %.0f MB at the start; it stays at %s MB" % (
            what, start / 1e6, [round(s / 1e6) for s in samples[-3:]]), timeout=20)

    def test_a_big_picture_saves_off_the_pages_thread_with_progress_and_gives_its_memory_back(self):
        b = self.browser
        self.open(TYPICAL)
        b.wait_drawn()
        start = self.settled_memory()
        b.driver.execute_script(WATCH_LONG_TASKS)
        b.driver.execute_script(WATCH_PROGRESS)
        self.set_fields([("#image-size", "8192")])
        b.find("#save-image").click()
        # Before the big one, its time and size, and nothing drawn until the
        # user goes on; while saving, a way to stop.
        self.confirm()
        b.wait_until(lambda: "saving the picture" in b.status(), "word of the save")
        self.assertTrue(b.find("#cancel-save").is_displayed())
        self.assertEqual(b.find("#save-image").text, "stop saving")
        # The page answers meanwhile: a change shows at once.
        b.find("#value-1 ~ .step[data-up='1']").click()
        self.assertEqual(b.value(1), "4")
        got = b.downloaded("sinevane.png", timeout=180)
        # The progress moves while the rows are encoded, not only at the start and the end.
        seen = b.driver.execute_script("return window.testProgress")
        between = {p for p in seen if 0 < int(p.split("/")[0]) < int(p.split("/")[1])}
        self.assertGreaterEqual(len(between), 5, "the progress of an 8192 picture: %s" % seen)
        self.assertEqual(seen[-1], "8192/8192")
        self.assertEqual(b.find("#save-image").text, "save image")
        self.assertFalse(b.find("#cancel-save").is_displayed())
        long_tasks = b.driver.execute_script("return window.testLongTasks")
        if long_tasks:
            # A busy machine can hold any thread up once; a page that does its
            # work on its own thread blocks it on every save, so it is saved again.
            b.driver.execute_script(WATCH_LONG_TASKS)
            b.find("#save-image").click()
            b.downloaded("sinevane.png", timeout=180)
            again = b.driver.execute_script("return window.testLongTasks")
            self.assertEqual(again, [], "tasks of the page's thread over 50 ms (ms), on the second save as on "
                             "the first, which had %s" % long_tasks)
        # The picture of the settings when the save began.
        expected = self.renderer.file(reference.options_of_link(dict(
            piece.split("=", 1) for piece in TYPICAL.split("&"))) + ["--size", "8192"], "expected.png")
        self.assertTrue(got == expected, "the 8192 PNG differs from the command line's (%d bytes instead of %d)"
                        % (len(got), len(expected)))
        self.assertMemoryBack(start, "after an 8192 picture")

    def test_cancel_stops_a_save_at_once_and_saves_nothing(self):
        b = self.browser
        cases = [("#save-image", "8192", [], "picture"),
                 ("#save-animation", "4096", [("#sweep-frames", "40")], "animation")]
        for button, size, fields, what in cases:
            with self.subTest(what=what):
                self.open(TYPICAL)
                b.wait_drawn()
                start = self.settled_memory()
                self.set_fields([("#image-size", size)] + fields)
                b.find(button).click()
                self.confirm()
                b.wait_until(lambda: "saving the " + what in b.status(), "the save under way")
                time.sleep(0.5)
                stopped_ms = b.driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    const page = document.getElementById('page');
                    const started = performance.now();
                    new MutationObserver((_, observer) => {
                      if (page.dataset.saving === 'no') { observer.disconnect(); done(performance.now() - started); }
                    }).observe(page, {attributes: true});
                    document.getElementById('cancel-save').click();""")
                self.assertLess(stopped_ms, 200)
                self.assertEqual(b.status(), "The %s is not saved: stopped" % what)
                self.assertMemoryBack(start, "after a stopped " + what)
                time.sleep(1)
                self.assertEqual([n for n in os.listdir(b.downloads) if n.startswith("sinevane")], [])

    def test_an_animation_shows_each_frame_saved(self):
        b = self.browser
        self.open(TYPICAL)
        b.driver.execute_script(WATCH_PROGRESS)
        self.set_fields([("#sweep-from", "3"), ("#sweep-to", "4"), ("#sweep-frames", "7"), ("#image-size", "300")])
        b.find("#save-animation").click()
        b.downloaded("sinevane.webp", timeout=60)
        seen = b.driver.execute_script("return window.testProgress")
        self.assertEqual(seen, ["%d/7" % k for k in range(8)])

    def test_a_big_save_shows_its_cost_first_and_draws_nothing_until_the_user_goes_on(self):
        b = self.browser
        cases = [("#save-image", "8192", [], "picture",
                  r"^The picture 8192 pixels a side takes about [0-9.]+ s and comes to about [0-9.]+ MB\. Save it\?$"),
                 ("#save-animation", "4096", [("#sweep-frames", "40")], "animation",
                  r"^The animation 4096 pixels a side, 40 frames, takes about [0-9.]+ s and comes to about "
                  r"[0-9.]+ MB\. Save it\?$")]
        # The user's word not to: the cancel button, or Escape wherever the focus is in the question.
        refusals = [("cancel", lambda: b.find("#save-check-cancel").click()),
                    ("Escape", lambda: b.driver.switch_to.active_element.send_keys(Keys.ESCAPE))]
        for button, size, fields, what, words in cases:
            for refusal, refuse in refusals:
                with self.subTest(what=what, refusal=refusal):
                    self.open(TYPICAL)
                    b.wait_drawn()
                    b.driver.execute_script(WATCH_PROGRESS)
                    self.set_fields([("#image-size", size)] + fields)
                    b.find(button).click()
                    b.wait_until(lambda: b.find("#save-check").is_displayed(), "the question")
                    self.assertRegex(b.find("#save-check-words").text, words)
                    self.assertEqual(b.driver.switch_to.active_element.get_attribute("id"), "save-go-on")
                    time.sleep(1)
                    self.assertEqual(b.driver.execute_script("return window.testProgress"), [])
                    self.assertNotEqual(b.driver.execute_script("return document.getElementById('page').dataset.saving"),
                                        "yes")
                    refuse()
                    self.assertFalse(b.find("#save-check").is_displayed())
                    self.assertEqual(b.driver.switch_to.active_element.get_attribute("id"), button[1:])
                    self.assertEqual(b.status(), "The %s is not saved." % what)
                    time.sleep(1)
                    self.assertEqual(b.driver.execute_script("return window.testProgress"), [])
                    self.assertEqual([n for n in os.listdir(b.downloads) if n.startswith("sinevane")], [])
        # A small one starts at once.
        self.open(TYPICAL)
        self.set_fields([("#image-size", "300")])
        b.find("#save-image").click()
        b.downloaded("sinevane.png", timeout=60)
        self.assertFalse(b.find("#save-check").is_displayed())

    def test_a_save_that_cannot_fit_is_refused_at_once_in_one_sentence(self):
        b = self.browser
        for extension, size in [("webp", "1600"), ("webp", "8192"), ("gif", "8192")]:
            with self.subTest(extension=extension, size=size):
                self.open(TYPICAL)
                b.driver.execute_script(WATCH_PROGRESS)
                b.find("#animation-format option[value='%s']" % extension).click()
                self.set_fields([("#sweep-from", "3"), ("#sweep-to", "4"), ("#sweep-frames", "100000"),
                                 ("#image-size", size)])
                b.find("#save-animation").click()
                # At once: said before the click returns, with no question and no frame drawn.
                self.assertTrue(b.status_is_error(), b.status())
                said = b.status()
                self.assertRegex(said, r"^The animation is not saved: its 100000 frames at %s pixels a side need "
                                       r"about [0-9.]+ GB, more memory than the browser gives$" % size)
                self.assertEqual(said.lower().count("animation"), 1, said)
                self.assertFalse(b.find("#save-check").is_displayed())
                time.sleep(1)
                self.assertEqual(b.driver.execute_script("return window.testProgress"), [])
                self.assertEqual(b.find("#save-animation").text, "save animation")
                self.assertEqual([n for n in os.listdir(b.downloads) if n.startswith("sinevane")], [])


class DrawingTest(browser_test.PageTest):
    def test_the_page_draws_with_the_browsers_vector_instructions(self):
        self.open(TYPICAL)
        self.assertEqual(self.browser.driver.execute_script("return window.sinevanePage.kernels"), "simd128")


class PlaybackTest(browser_test.PageTest):
    def test_a_slow_figure_plays_by_the_clock_dropping_frames(self):
        b = self.browser
        self.open(HEAVY)
        b.wait_drawn()
        draw_ms = b.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            window.sinevanePage.timeDraws(2, document.getElementById('figure').width).then(done);""")
        fps, frames = 25, 200
        self.assertGreater(draw_ms, 2 * 1000 / fps, "the figure draws too fast to need dropped frames")
        b.find("#sweep-name option[value='c']").click()
        for field, text in [("#sweep-from", "91"), ("#sweep-to", "92"), ("#sweep-frames", str(frames)),
                            ("#sweep-fps", str(fps))]:
            b.find(field).clear()
            b.find(field).send_keys(text)
        b.driver.execute_script(WATCH_LONG_TASKS)
        b.find("#play").click()
        # Each look: the frame shown is at most one drawing behind the frame
        # due, however many frames that drawing spans.
        lag_allowed = int(2 * draw_ms * fps / 1000) + 2
        looks = []
        for _ in range(12):
            time.sleep(0.25)
            looks.append(b.driver.execute_script("return window.sinevanePage.playback()"))
        b.find("#play").click()
        for look in looks:
            lag = (look["due"] - look["frame"]) % frames
            self.assertLessEqual(lag, lag_allowed, "the frame shown lags the clock: %s" % looks)
        last = looks[-1]
        self.assertGreater(last["dropped"], last["shown"], "few frames dropped: %s" % last)
        self.assertEqual(b.driver.execute_script("return window.testLongTasks"), [],
                         "tasks of the page's thread over 50 ms while playing (ms)")
        # Paused, the link and the picture are the frame shown.
        self.assertNotEqual(b.settings()["c"], "91")
        self.assertShowsItsLink("the paused frame")
