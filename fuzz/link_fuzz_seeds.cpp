// Writes a few settings links into the folder given as the argument, as the
// seed corpus of link-fuzzer.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/settings_link.h"

// Writes each link to its own file, link-0 to link-7, in a folder that must already exist, and
// stops with 1 at the first failed write.
int main(int argc, char** argv)
{
    using namespace sinevane;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    DrawingSettings knot;
    knot.FigureType = 2;
    knot.Coefficients = {3.0f, -31.5f, 0.001f, 1000.0001f};
    knot.StepCount = 650;
    knot.PenShape = 3;
    knot.PenColor = 0x00FF00FF;
    knot.Smooth = true;
    // The first two come from SettingsLink itself; the rest are typed by hand to bring in forms
    // such as escapes, where %61=%33 is a=3 and cu%62e is cube, random picks, sweeps, and the
    // largest 16-bit step count, 65535.
    const std::vector<std::string> links = {
        SettingsLink(DrawingSettings{}),
        SettingsLink(knot),
        "a=7&grid=1",
        "random=1&seed=42&b=5",
        "%61=%33&pen=cu%62e&color=0xff0000",
        "steps=65535&smooth=1&pen=9&figure=0",
        "a=3&sweep=a=3:4&sweep=steps=100:200&frames=24&fps=12&loop=1",
        "sweep=d=0:360&bounce=1&frames=8&ease=smooth",
    };
    int n = 0;
    for (const std::string& link : links) {
        std::ofstream out(std::string(argv[1]) + "/link-" + std::to_string(n++), std::ios::binary);
        out << link;
        if (!out) {
            std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
