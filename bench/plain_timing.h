#pragma once
// How long the plain renderer takes for a figure, measured once per process
// and per figure, so that every benchmark can report its speed-up over it.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "literal_renderer.h"
#include "core/render_figure.h"
#include "core/settings.h"

namespace sinevane::bench {

// Processor time of the calling process: while other programs share the
// machine, wall-clock time counts their turns too.
inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Median processor seconds per figure of the plain renderer, over at least five figures
// or a quarter of a second, whichever takes longer (but never more than one
// figure that alone takes longer than that).
inline double PlainSecondsPerFigure(const std::string& name, const DrawingSettings& s)
{
    static std::map<std::string, double> measured;
    if (auto it = measured.find(name); it != measured.end()) return it->second;

    auto plain = std::make_unique<literal::LiteralRenderer>();
    plain->SelectPen(s.PenShape, s.PenColor); // once, as the fast renderer's cache does
    HandOverSettings(*plain, s);
    std::vector<double> times;
    double total = 0;
    while (times.empty() || ((times.size() < 5 || total < 0.25) && times.back() < 0.25)) {
        const double start = CpuSeconds();
        plain->DrawFigure(s.FigureType);
        const double t = CpuSeconds() - start;
        times.push_back(t);
        total += t;
    }
    std::sort(times.begin(), times.end());
    return measured[name] = times[times.size() / 2];
}

} // namespace sinevane::bench
