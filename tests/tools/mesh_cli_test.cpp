// STL and OBJ from the real tool: checked by a real mesh tool (admesh), read
// back as an OBJ reader would, and refused with nothing written where the
// line cannot make a mesh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "read_all.h"
#include "temp_folder.h"
#include "test_process.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Args = std::vector<std::string>;

// Returns only once the tool has ended. A run killed by a signal or never started has Code -1, so
// a crash can't pass for the exit statuses 0, 1 and 2 the tests expect.
test::ProcessResult RunTool(const Args& args, const test::ProcessSetup& setup = {})
{
    return test::RunProcess(SINEVANE_RENDER, args, setup);
}

// One number of admesh's report: the first after `label` and a colon or "=".
double Reported(const std::string& report, const std::string& label)
{
    // The label goes into the pattern unescaped, so it must hold no regex characters. With "Min
    // Z", the text "Min Z = 0.000" captures "0.000", and where a row holds several numbers the
    // first one counts.
    const std::regex pattern(label + R"(\s*[:=]\s*(-?[0-9.]+))");
    std::smatch m;
    // NAN compares unequal to everything, so a label missing from the report fails the EXPECT_EQ
    // that asked for it, even one that expects 0.
    if (!std::regex_search(report, m, pattern)) return NAN;
    return std::stod(m[1].str());
}

// The name serves as file name and failure label. The arguments leave out -o, which each test
// appends for the format it wants.
struct Figure {
    const char* name;
    Args args;
};

// The OBJ test picks rows by index (0, 1 and 3), so a new row belongs at the end.
const Figure Figures[] = {
    {"open", {"--a", "3", "--b", "5", "--c", "7", "--steps", "100"}},
    {"loop", {"--a", "1", "--b", "1", "--steps", "400"}},
    {"retracing", {"--a", "3", "--b", "5", "--c", "7", "--steps", "2000", "--mesh-size", "50"}},
    {"sharp_corners", {"--a", "179", "--b", "89", "--c", "91", "--steps", "60"}},
    {"figure_3", {"--figure", "3", "--a", "1", "--b", "7", "--c", "11", "--d", "13", "--steps", "300"}},
    {"straight", {"--b", "0.01", "--c", "0.005", "--steps", "1000", "--mesh-size", "12.5"}},
    {"max_steps", {"--figure", "2", "--a", "0.01", "--b", "0.02", "--c", "0.03", "--d", "0.04", "--steps", "65535"}},
    {"round", {"--a", "3", "--b", "5", "--c", "7", "--steps", "100", "--mesh-base", "none"}},
    {"lying_loop", {"--a", "1", "--b", "0", "--c", "1", "--steps", "400"}},
};

// The size the finished mesh must have: 12.5 for "straight", 50 for "retracing", and 100 where the
// arguments name none. The flag must be followed by its value, since the next element is read
// unchecked.
double MeshSizeOf(const Args& args)
{
    const auto at = std::ranges::find(args, "--mesh-size");
    return at == args.end() ? 100 : std::stod(*(at + 1));
}

class MeshToolTest : public test::TempFolderTest {
protected:
    // The folder holds the two old files, as they were, and nothing else.
    void ExpectOldMeshesKept(const std::string& line)
    {
        // Listing the whole folder also catches a stray output, such as x.png or a leftover
        // temporary file. Directory order is unspecified, hence the unordered match.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) names.push_back(entry.path().filename().string());
        EXPECT_THAT(names, ::testing::UnorderedElementsAre("old.stl", "old.obj")) << line;
        EXPECT_EQ(test::ReadText(Path("old.stl")), "old") << line;
        EXPECT_EQ(test::ReadText(Path("old.obj")), "old") << line;
    }
};

// Each figure is written as STL, measured by its file size and then handed to admesh, whose report
// must agree with that size and show nothing to mend.
TEST_F(MeshToolTest, AdmeshFindsEveryStlClosedAndOutward)
{
    for (const Figure& f : Figures) {
        Args args = f.args;
        const std::string file = Path(std::string(f.name) + ".stl");
        args.insert(args.end(), {"-o", file});
        const test::ProcessResult made = RunTool(args);
        ASSERT_EQ(made.Code, 0) << f.name << ": " << made.Err;

        const auto bytes = fs::file_size(file);
        // A binary STL is an 80-byte header, a 4-byte count and 50 bytes per triangle: 100
        // triangles make 5084 bytes, and (5084 - 84) / 50 gives 100 again. A remainder means a cut
        // or padded file.
        ASSERT_EQ((bytes - 84) % 50, 0u) << f.name;
        const test::ProcessResult checked = test::RunProcess("admesh", {file});
        ASSERT_EQ(checked.Code, 0) << "admesh: " << checked.Err;
        const std::string& report = checked.Out;
        EXPECT_EQ(Reported(report, "Number of facets"), double((bytes - 84) / 50)) << f.name;
        EXPECT_EQ(Reported(report, "Total disconnected facets"), 0) << f.name;
        // Neighbouring triangles must run their shared edge in opposite directions; a backwards
        // edge is one where they don't.
        EXPECT_EQ(Reported(report, "Backwards edges"), 0) << f.name;
        EXPECT_EQ(Reported(report, "Degenerate facets"), 0) << f.name;
        EXPECT_EQ(Reported(report, "Facets reversed"), 0) << f.name;
        EXPECT_EQ(Reported(report, "Number of parts"), 1) << f.name;
        // The volume is summed with a sign, positive when the triangles face outward.
        EXPECT_GT(Reported(report, "Volume"), 0) << f.name;

        // Only the longest of the three extents has to match the requested size; the other two
        // follow from the figure's shape.
        double largest = 0;
        for (const char* axis : {"X", "Y", "Z"}) {
            largest = std::max(largest, Reported(report, std::string("Max ") + axis) -
                                            Reported(report, std::string("Min ") + axis));
        }
        EXPECT_NEAR(largest, MeshSizeOf(f.args), 1e-3) << f.name;
        EXPECT_EQ(Reported(report, "Min Z"), 0) << f.name; // standing on the bed
    }
}

TEST_F(MeshToolTest, ObjHasAUnitNormalAtEveryVertexAndTheStlsTriangles)
{
    for (const Figure& f : {Figures[0], Figures[1], Figures[3]}) {
        Args args = f.args;
        args.insert(args.end(), {"-o", Path("f.obj")});
        ASSERT_EQ(RunTool(args).Code, 0) << f.name;
        // The output name was appended last, so replacing it repeats the same figure as STL and
        // makes the two triangle counts comparable.
        args.back() = Path("f.stl");
        ASSERT_EQ(RunTool(args).Code, 0) << f.name;

        std::istringstream lines(test::ReadText(Path("f.obj")));
        std::size_t vertices = 0, normals = 0, faces = 0, badNormals = 0, badCorners = 0;
        // Starting from the infinities lets the first vertex set both bounds, and a file without
        // vertices fails the checks on them below.
        double lowY = INFINITY, highY = -INFINITY;
        std::vector<std::string> corners;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "v") {
                double x, y, z;
                ASSERT_TRUE(words >> x >> y >> z) << line;
                lowY = std::min(lowY, y);
                highY = std::max(highY, y);
                ++vertices;
            } else if (kind == "vn") {
                double x, y, z;
                ASSERT_TRUE(words >> x >> y >> z) << line;
                // Coordinates are written as rounded decimals, so the length may miss 1 by up to
                // 1e-5.
                if (std::fabs(std::sqrt(x * x + y * y + z * z) - 1) > 1e-5) ++badNormals;
                ++normals;
            } else if (kind == "f") {
                corners.clear();
                for (std::string c; words >> c;) corners.push_back(c);
                ASSERT_EQ(corners.size(), 3u) << line;
                for (const std::string& c : corners) {
                    // Corners must read vertex//normal, with no texture index: "7//9" splits into
                    // vertex 7 and normal 9.
                    const auto slashes = c.find("//");
                    ASSERT_NE(slashes, std::string::npos) << line;
                    const unsigned long v = std::stoul(c.substr(0, slashes)), n = std::stoul(c.substr(slashes + 2));
                    // OBJ indices count from 1, and comparing with the totals so far requires a
                    // face to come after the vertices and normals it uses. A negative index wraps
                    // to a huge number in stoul and is counted as bad too.
                    if (v < 1 || n < 1 || v > vertices || n > normals) ++badCorners;
                }
                ++faces;
            } else {
                // Any other record, such as a group or material line, fails; only blank lines and
                // comments may stand beside the three kinds.
                EXPECT_TRUE(kind.empty() || kind == "#") << line;
            }
        }
        EXPECT_GT(vertices, 0u) << f.name;
        EXPECT_EQ(normals, vertices) << f.name;
        EXPECT_EQ(badNormals, 0u) << f.name;
        EXPECT_EQ(badCorners, 0u) << f.name;
        EXPECT_EQ(faces, (fs::file_size(Path("f.stl")) - 84) / 50) << f.name;
        EXPECT_DOUBLE_EQ(lowY, 0) << f.name; // Y is up in an OBJ
        EXPECT_GT(highY, 0) << f.name;
    }
}

TEST_F(MeshToolTest, UsageErrorsWriteNothingAndKeepTheOldFile)
{
    struct Case {
        Args args;
        const char* says;
    };
    // File names are relative, so running in the test's folder puts any output where the listing
    // sees it. 9.99 and 1001 lie just outside the accepted range.
    const Case cases[] = {
        {{"--a", "3", "--mesh-size", "9.99", "-o", "old.stl"}, "--mesh-size takes millimetres from 10 to 1000"},
        {{"--a", "3", "--mesh-size", "1001", "-o", "old.stl"}, "--mesh-size takes millimetres from 10 to 1000"},
        {{"--a", "3", "--mesh-size", "nan", "-o", "old.obj"}, "--mesh-size takes millimetres from 10 to 1000"},
        {{"--a", "3", "--size", "400", "-o", "old.stl"}, "--size counts a picture's pixels"},
        {{"--a", "3", "--background", "none", "-o", "old.obj"}, "--background none is for pictures"},
        {{"--a", "3", "--mesh-size", "50", "-o", "x.png"}, "--mesh-size needs -o with a .stl or .obj file"},
        {{"--a", "3", "--mesh-size", "50", "-o", "-"}, "--mesh-size needs -o with a .stl or .obj file"},
        {{"--a", "3", "--sweep", "b=1:2", "-o", "f%d.stl"}, "--sweep writes pictures"},
        {{"--a", "3", "--mesh-base", "round", "-o", "old.stl"}, "--mesh-base takes flat or none, not \"round\""},
        {{"--a", "3", "--mesh-base", "none", "-o", "x.png"}, "--mesh-base needs -o with a .stl or .obj file"},
    };
    for (const char* name : {"old.stl", "old.obj"}) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the tool starts.
        std::ofstream(Path(name)) << "old";
    }
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        const test::ProcessResult r = RunTool(c.args, test::ProcessSetup().InDir(Dir().string()));
        // Status 2 and the closing hint to --help mark a usage error; a figure that can't become a
        // mesh gives 1 and no hint.
        EXPECT_EQ(r.Code, 2) << line;
        EXPECT_THAT(r.Err, StartsWith("sinevane-render: ")) << line;
        EXPECT_THAT(r.Err, HasSubstr(c.says)) << line;
        EXPECT_THAT(r.Err, EndsWith("\nTry 'sinevane-render --help'\n")) << line;
        EXPECT_EQ(r.Out, "") << line;
        ExpectOldMeshesKept(line);
    }
}

// Every argument is good, but a single point has no tube: a render result,
// found before anything is written.
TEST_F(MeshToolTest, ASinglePointExitsWithOneAndKeepsTheOldFile)
{
    // The second case also asks for a settings file: s.q3d must not appear either, as the folder
    // listing would show it.
    const std::vector<Args> cases = {
        {"-o", "old.stl"},
        {"--a", "3", "--steps", "0", "-o", "old.stl", "--save-settings", "s.q3d"},
        {"--figure", "5", "--a", "3", "-o", "old.obj"},
    };
    for (const char* name : {"old.stl", "old.obj"}) {
        std::ofstream(Path(name)) << "old";
    }
    for (const Args& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        const test::ProcessResult r = RunTool(args, test::ProcessSetup().InDir(Dir().string()));
        EXPECT_EQ(r.Code, 1) << line;
        EXPECT_THAT(r.Err, StartsWith("sinevane-render: ")) << line;
        EXPECT_THAT(r.Err, HasSubstr("the figure is a single point")) << line;
        EXPECT_EQ(std::ranges::count(r.Err, '\n'), 1) << line << ": one line, and no hint to --help";
        EXPECT_EQ(r.Out, "") << line;
        ExpectOldMeshesKept(line);
    }
}

// Welded as a slicer welds them, its triangles would share edges four ways:
// a render result, not a usage error, and nothing is written.
TEST_F(MeshToolTest, AFigureWhoseVerticesWouldMeetIsRefusedWithNothingWritten)
{
    // One old file at a time, so that the folder should hold exactly one entry after each run.
    for (const char* name : {"old.stl", "old.obj"}) {
        std::ofstream(Path(name)) << "old";
        for (const char* base : {"flat", "none"}) {
            const test::ProcessResult r = RunTool({"--figure", "3", "--a", "-1e30", "--b", "-51.6", "--c", "204.4", "--d",
                                                   "103.29", "--steps", "54609", "--mesh-base", base, "-o", name},
                                                  test::ProcessSetup().InDir(Dir().string()));
            EXPECT_EQ(r.Code, 1) << name << " " << base;
            // The whole message is compared, so any extra line, including the --help hint, fails.
            // The file name is quoted as it was given.
            EXPECT_EQ(r.Err, std::string("sinevane-render: Cannot save \"") + name +
                                 "\": the figure's points come too close together for a mesh's single-precision "
                                 "vertices\n")
                << base;
            EXPECT_EQ(test::ReadText(Path(name)), "old") << name << " " << base;
            EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1) << name << " " << base;
        }
        // Without this the second round would find two entries and fail its count.
        fs::remove(Path(name));
    }
}

} // namespace
} // namespace sinevane
