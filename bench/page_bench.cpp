// The page's animated saves as its worker makes them, natively: a GIF of the
// typical sweep at 800 pixels a side, 8 or 64 frames, kept whole (streamed 0)
// or handed out frame by frame (streamed 1). Processor time a save; the
// counter "held_mb" is the most the heap held past its start at the end of a
// frame, "file_mb" the file. Streamed, the first stays flat however many the
// frames; kept whole, it grows with the file.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstddef>

#include "web/page_state.h"

namespace {

using namespace sinevane;

double HeapInUse() { return double(mallinfo2().uordblks); }

void AnimationSaved(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const bool streamed = state.range(1) != 0;
    PageState page;
    page.DrawOnChange(false);
    if (!page.OpenLink("figure=1&a=3&b=5&c=7&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0") ||
        !page.SetSweep("c", "7", "8", std::to_string(frames), "25")) {
        state.SkipWithError("the sweep is refused");
        return;
    }
    double held = 0;
    double file = 0;
    for (auto _ : state) {
        const double start = HeapInUse();
        if (!page.StartAnimation("gif", "800", false, streamed)) {
            state.SkipWithError(page.Message().c_str());
            return;
        }
        file = 0;
        while (page.Saving()) {
            page.AddFrames(1);
            for (const PieceSink::Piece& piece : page.Pieces()) file += double(piece.Bytes.size());
            held = std::max(held, HeapInUse() - start);
            page.DropPieces();
        }
        if (!streamed) file = double(page.File().size());
        benchmark::DoNotOptimize(page.File().data());
    }
    state.counters["held_mb"] = held / 1e6;
    state.counters["file_mb"] = file / 1e6;
}

} // namespace

BENCHMARK(AnimationSaved)
    ->Name("PageSave/animation")
    ->ArgNames({"frames", "streamed"})
    ->Args({8, 0})
    ->Args({64, 0})
    ->Args({8, 1})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
