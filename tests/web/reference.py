"""What the command line makes of the same settings: its pictures as colour
bytes, its settings files, and settings given as a link turned into its
options."""
import os
import shutil
import struct
import subprocess
import tempfile

SIZE = 800


class Renderer:
    def __init__(self, program):
        self.program = program
        self.folder = tempfile.mkdtemp(prefix="sinevane-reference-")

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run(self, args):
        done = subprocess.run([self.program] + args, capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise AssertionError("sinevane-render %s failed: %s" % (" ".join(args), done.stderr))
        return done.stdout

    def pixels(self, args):
        """The picture's colour bytes, R G B row by row, from its BMP."""
        path = os.path.join(self.folder, "reference.bmp")
        self.run(args + ["-o", path])
        with open(path, "rb") as f:
            return bmp_pixels(f.read())

    def file(self, args, name):
        path = os.path.join(self.folder, name)
        self.run(args + ["--save-settings" if name.endswith(".q3d") else "-o", path])
        with open(path, "rb") as f:
            return f.read()


def bmp_pixels(data):
    """R G B bytes, top row first, of the program's 32-bit bottom-up BMP."""
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert width == height and bits == 32, "not a square 32-bit BMP"
    side = width
    bgrx = data[offset:offset + side * side * 4]
    rows = [bgrx[r * side * 4:(r + 1) * side * 4] for r in range(side - 1, -1, -1)]
    top_down = b"".join(rows)
    rgb = bytearray(side * side * 3)
    rgb[0::3] = top_down[2::4]
    rgb[1::3] = top_down[1::4]
    rgb[2::3] = top_down[0::4]
    return bytes(rgb)


def png_pixels(data, folder):
    """R G B bytes of a PNG, decoded by ImageMagick."""
    path = os.path.join(folder, "decode.png")
    with open(path, "wb") as f:
        f.write(data)
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    assert size.split() == [str(SIZE), str(SIZE)], "the PNG is %s, not 800 x 800" % size
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


# What a link says of its animation after the settings, which no picture of
# one frame takes.
ANIMATION_NAMES = ("sweep", "frames", "fps", "loop", "bounce", "ease")


def options_of_link(settings):
    """The command line's options for the figure settings written as a link."""
    args = []
    for name, value in settings.items():
        if name in ANIMATION_NAMES:
            continue
        if name in ("smooth", "grid"):
            args.append(("--" if value == "1" else "--no-") + name)
        else:
            args += ["--" + name, value]
    return args


def options_printed(line):
    """name -> value from the options --random prints, as a link names them."""
    words = line.split()
    settings = {}
    i = 0
    while i < len(words):
        name = words[i][2:]
        if name in ("smooth", "no-smooth", "grid", "no-grid"):
            settings[name.replace("no-", "")] = "0" if name.startswith("no-") else "1"
            i += 1
        else:
            settings[name] = words[i + 1]
            i += 2
    return settings


def first_difference(got, expected):
    """Where two square pictures first differ, for a message."""
    side = int(round((len(expected) // 3) ** 0.5)) or 1
    for i in range(0, min(len(got), len(expected)), 3):
        if got[i:i + 3] != expected[i:i + 3]:
            pixel = i // 3
            return "first at column %d, row %d: %s instead of %s (%d pixels differ)" % (
                pixel % side, pixel // side, got[i:i + 3].hex(), expected[i:i + 3].hex(),
                sum(1 for k in range(0, len(got), 3) if got[k:k + 3] != expected[k:k + 3]))
    return "in size: %d bytes instead of %d" % (len(got), len(expected))
