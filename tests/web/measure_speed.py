#!/usr/bin/env python3
"""The time per figure of the benchmark figures on the page in headless
Chromium, by repeated renders on the page, and natively by the benchmark
program, taken in turns in the same run. Both are wall-clock times, the only
kind the page can take, and the least of the rounds is kept for each, since
a shared machine only ever adds time. A measurement, not a test.

usage: measure_speed.py --page sinevane.html [--page other.html] --bench sinevane-bench [--rounds N]
"""
import argparse
import json
import os
import subprocess
import sys
from urllib.parse import quote

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402

TYPICAL = "figure=1&a=3&b=5&c=7&d=0&steps=400&pen=ball&smooth=0&grid=0"
HEAVIEST = "figure=1&a=179&b=89&c=91&d=0&steps=1000&pen=ball&smooth=1&grid=1"
FRACTIONAL = "figure=1&a=179.01&b=89&c=91&d=0&steps=65535&pen=ball&smooth=1&grid=1"
# The settings and side of bench/figures_bench.cpp's figures of the same
# names, each drawn on one thread, as the page draws.
FIGURES = {
    "Figure/typical": (TYPICAL, 800),
    "Figure/typical_size1600": (TYPICAL, 1600),
    "Figure/typical_size3200": (TYPICAL, 3200),
    "Figure/heaviest_unrepeated": (HEAVIEST, 800),
    "Figure/heaviest_unrepeated_size1600/threads:1": (HEAVIEST, 1600),
    "Figure/heaviest_unrepeated_size3200/threads:1": (HEAVIEST, 3200),
    "Figure/fractional_heavy": (FRACTIONAL, 800),
    "Figure/fractional_heavy_size1600": (FRACTIONAL, 1600),
    "Figure/fractional_heavy_size3200": (FRACTIONAL, 3200),
}
# How many times native the page may take.
TARGET = 3


def page_ms(b, url, fragment, side):
    """Milliseconds per figure in the page's drawing worker over at least
    about a second of renders."""
    b.open(url + "#" + fragment)
    b.wait_drawn(timeout=600)
    b.driver.set_script_timeout(1800)
    repeats = 1
    while True:
        ms = b.driver.execute_async_script(
            "window.sinevanePage.timeDraws(arguments[0], arguments[1]).then(arguments[arguments.length - 1])",
            repeats, side)
        if ms * repeats >= 1000 or repeats >= 100000:
            return ms
        repeats = max(repeats * 2, int(1100 / max(ms, 0.001)))


def native_ms(bench, name):
    done = subprocess.run([bench, "--benchmark_filter=^%s$" % name, "--benchmark_format=json",
                           "--benchmark_min_time=1"], capture_output=True, text=True, check=True)
    run = json.loads(done.stdout)["benchmarks"][0]
    scale = {"ms": 1, "us": 1e-3, "ns": 1e-6}[run["time_unit"]]
    return run["real_time"] * scale


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", action="append", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    b = browser.Browser()
    kernels = {}
    try:
        for page in args.page:
            b.open("file://" + quote(os.path.abspath(page)))
            kernels[page] = b.driver.execute_script("return window.sinevanePage.kernels")
        times = {}
        for _ in range(args.rounds):
            for name, (fragment, side) in FIGURES.items():
                times.setdefault(("native", name), []).append(native_ms(args.bench, name))
                for page in args.page:
                    url = "file://" + quote(os.path.abspath(page))
                    times.setdefault((page, name), []).append(page_ms(b, url, fragment, side))
    finally:
        b.quit()
    print("least of %d rounds, ms per figure, wall clock (native: %s)" % (args.rounds, args.bench))
    worst = 0
    for name in FIGURES:
        native = min(times[("native", name)])
        print("%-46s native %10.3f" % (name, native))
        for page in args.page:
            on_page = min(times[(page, name)])
            worst = max(worst, on_page / native)
            print("%-46s page   %10.3f  = %.2f x native  (%s, kernels %s)" % (
                "", on_page, on_page / native, page, kernels[page]))
    print("the slowest page figure takes %.2f x native: %s the %d x target" % (
        worst, "within" if worst <= TARGET else "outside", TARGET))


if __name__ == "__main__":
    main()
