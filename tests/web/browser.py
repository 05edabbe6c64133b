"""Headless Chromium driven through WebDriver, and what the tests do with the
page in it: open it, read its canvas and its controls, drop files on it and
collect what it downloads."""
import base64
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

# Chromium as this machine and CI run it: no sandbox (root), no GPU, nothing
# fetched in the background, a profile of its own.
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]
SIZE = 800


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="sinevane-chromium-")
        self.downloads = tempfile.mkdtemp(prefix="sinevane-downloads-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + self.profile, "--window-size=1400,1000"]:
            options.add_argument(flag)
        options.add_experimental_option("prefs", {"download.default_directory": self.downloads,
                                                  "download.prompt_for_download": False})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver_path), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.downloads, ignore_errors=True)

    # The page -------------------------------------------------------------

    def open(self, url):
        """Loads the page afresh (a changed fragment alone would not) and
        waits until its module runs."""
        self.driver.get("about:blank")
        self.driver.get(url)
        self.wait_ready()

    def wait_ready(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            state = self.driver.execute_script("const p = document.getElementById('page'); return p && p.dataset.state;")
            if state == "ready":
                return
            if state == "failed":
                raise AssertionError("the page failed: " + self.status())
            time.sleep(0.05)
        raise AssertionError("the page did not get ready; browser log: %s" % self.driver.get_log("browser"))

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def status(self):
        return self.find("#status").text

    def status_is_error(self):
        return "error" in (self.find("#status").get_attribute("class") or "")

    def fragment(self):
        """The fragment of the link the page shows for its figure."""
        return self.driver.execute_script("return document.getElementById('link').value.split('#')[1] || '';")

    def address_fragment(self):
        """The fragment of the address itself, the user's until a change."""
        return self.driver.execute_script("return location.hash.slice(1);")

    def settings(self):
        """The fragment as name -> value."""
        return dict(piece.split("=", 1) for piece in self.fragment().split("&"))

    def value(self, index):
        return self.find("#value-%d" % index).get_attribute("value")

    def wait_drawn(self, timeout=60):
        """Waits until the worker has drawn the figure the controls show."""
        self.wait_until(lambda: self.driver.execute_script(
            "return document.getElementById('page').dataset.drawing !== 'busy'"), "the figure drawn", timeout)

    def canvas_side(self):
        self.wait_drawn()
        return self.driver.execute_script("return document.getElementById('figure').width")

    def pixels(self):
        """The canvas's colour bytes, R G B row by row, once drawn. The canvas
        has a pixel for every device pixel of the figure's square: compare
        it with the command line's picture of canvas_side()."""
        self.wait_drawn()
        encoded = self.driver.execute_script("""
            const canvas = document.getElementById('figure');
            const side = canvas.width;
            const data = canvas.getContext('2d').getImageData(0, 0, side, side).data;
            const rgb = new Uint8Array(side * side * 3);
            for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
              rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
            }
            let text = '';
            for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return btoa(text);""")
        return base64.b64decode(encoded)

    # Files ------------------------------------------------------------------

    def drop(self, path):
        """Drops a file on the page as a file manager would: the file comes
        in through a file input of the test's own and is handed to a drop."""
        self.driver.execute_script("""
            const input = document.createElement('input');
            input.type = 'file'; input.id = 'test-drop-source'; input.hidden = true;
            document.body.appendChild(input);""")
        self.find("#test-drop-source").send_keys(os.path.abspath(path))
        self.driver.execute_script("""
            const input = document.getElementById('test-drop-source');
            const data = new DataTransfer();
            data.items.add(input.files[0]);
            const target = document.getElementById('figure');
            for (const type of ['dragenter', 'dragover', 'drop']) {
              target.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: data}));
            }
            input.remove();""")

    def downloaded(self, name, timeout=10):
        """The bytes of a finished download, which is then removed."""
        path = os.path.join(self.downloads, name)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
                with open(path, "rb") as f:
                    data = f.read()
                os.remove(path)
                return data
            time.sleep(0.05)
        raise AssertionError("nothing downloaded as %s; the folder holds %s" % (name, os.listdir(self.downloads)))

    def wait_until(self, condition, what, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)
