// Meshes from the real tool sliced for printing by two slicers nobody here
// wrote, PrusaSlicer and CuraEngine, with their own settings and no supports:
// each must take the file and lay down plastic in the first layer, which a
// tube that touches the bed at a point does not give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "read_all.h"
#include "temp_folder.h"
#include "test_process.h"

namespace sinevane {
namespace {

using Args = std::vector<std::string>;

struct Figure {
    const char* name;
    Args args;
};

// Open, closed and self-crossing, standing and lying, each pen (which does
// not change a mesh), small enough to slice in a few seconds.
const Figure Figures[] = {
    {"open", {"--a", "2", "--b", "3", "--c", "5", "--pen", "ball"}},
    {"closed_loop", {"--a", "1", "--b", "1", "--steps", "400", "--pen", "cube"}},
    {"self_crossing_knot", {"--a", "3", "--b", "5", "--c", "7", "--steps", "2000", "--pen", "frame"}},
    {"self_crossing_figure_2", {"--figure", "2", "--a", "3", "--b", "5", "--c", "7", "--d", "11", "--steps", "720",
                                "--pen", "ring"}},
    {"open_figure_3", {"--figure", "3", "--a", "1", "--b", "7", "--c", "11", "--d", "13", "--steps", "300"}},
    // Level all round: the base is a ring.
    {"lying_loop", {"--a", "1", "--b", "0", "--c", "1", "--steps", "400"}},
    // Its lowest point is the tip of a sharp corner.
    {"sharp_corners", {"--a", "179", "--b", "89", "--c", "91", "--steps", "12", "--smooth"}},
};

enum class Slicer { Prusa, Cura };

void PrintTo(const Figure& f, std::ostream* os) { *os << f.name; }
void PrintTo(Slicer s, std::ostream* os) { *os << (s == Slicer::Prusa ? "PrusaSlicer" : "CuraEngine"); }

// The lines of one layer of G-code, from its marker to the next layer's.
std::vector<std::string> FirstLayer(const std::string& gcode, const std::string& marker, const std::string& next)
{
    std::istringstream lines(gcode);
    std::vector<std::string> layer;
    bool in = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(marker)) {
            if (in) break;
            in = true;
            continue;
        }
        if (in && line.starts_with(next)) break;
        if (in) layer.push_back(line);
    }
    return layer;
}

bool Extrudes(const std::string& line)
{
    if (!line.starts_with("G1 ")) return false;
    const auto e = line.find(" E");
    return e != std::string::npos && line.find_first_of("XY") < e && line[e + 2] != '-';
}

class SlicerTest : public test::TempFolderTest, public testing::WithParamInterface<std::tuple<Figure, Slicer>> {};

TEST_P(SlicerTest, SlicesTheMeshWithPlasticInTheFirstLayer)
{
    const auto& [figure, slicer] = GetParam();
    const std::string mesh = Path("figure.stl"), gcode = Path("figure.gcode");
    Args args = figure.args;
    args.insert(args.end(), {"--mesh-size", "30", "-o", mesh});
    const test::ProcessResult made = test::RunProcess(SINEVANE_RENDER, args);
    ASSERT_EQ(made.Code, 0) << made.Err;

    test::ProcessResult sliced;
    std::vector<std::string> layer;
    if (slicer == Slicer::Prusa) {
        // Its own defaults, which have no supports; a folder of its own for
        // its configuration, so that runs side by side do not meet.
        sliced = test::RunProcess(PRUSA_SLICER, {"--datadir", Path("prusa"), "--export-gcode", "--output", gcode, mesh});
        ASSERT_EQ(sliced.Code, 0) << sliced.Out << sliced.Err;
        const std::string text = test::ReadText(gcode);
        EXPECT_THAT(text, testing::Not(testing::HasSubstr(";TYPE:Support material")));
        layer = FirstLayer(text, ";LAYER_CHANGE", ";LAYER_CHANGE");
    } else {
        // The generic printer's settings, thicker layers for speed, and neither
        // supports nor a brim, so that the first layer holds only the figure.
        sliced = test::RunProcess(CURA_ENGINE, {"slice", "-j", CURA_PRINTER, "-s", "support_enable=false", "-s",
                                                "adhesion_type=none", "-s", "layer_height=0.2", "-l", mesh, "-o",
                                                gcode});
        ASSERT_EQ(sliced.Code, 0) << sliced.Out << sliced.Err;
        const std::string text = test::ReadText(gcode);
        EXPECT_THAT(text, testing::Not(testing::HasSubstr(";TYPE:SUPPORT")));
        layer = FirstLayer(text, ";LAYER:0", ";LAYER:");
    }
    std::size_t extrusions = 0;
    for (const std::string& line : layer) extrusions += Extrudes(line) ? 1 : 0;
    EXPECT_GE(extrusions, 3u) << "the first layer lays down no plastic";
}

INSTANTIATE_TEST_SUITE_P(Figures, SlicerTest,
                         testing::Combine(testing::ValuesIn(Figures), testing::Values(Slicer::Prusa, Slicer::Cura)),
                         [](const testing::TestParamInfo<std::tuple<Figure, Slicer>>& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) == Slicer::Prusa ? "_prusaslicer" : "_curaengine");
                         });

} // namespace
} // namespace sinevane
