// Writes a few valid settings files into the folder given as the argument, as
// the seed corpus of the settings and render fuzzers.

#include <cstdio>
#include <exception>
#include <limits>
#include <string>

#include "core/file_io.h"
#include "core/settings.h"
#include "core/settings_file.h"

int main(int argc, char** argv)
{
    using namespace sinevane;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    try {
        DrawingSettings s;
        SaveSettingsFile(folder + "/start.q3d", s);

        s.FigureType = 1;
        s.Coefficients = {3, 5, 7, 0};
        s.Grid = true;
        SaveSettingsFile(folder + "/grid.q3d", s);

        s.FigureType = 2;
        s.Coefficients = {1.5f, -2.25f, 12.345f, 999.99f};
        s.Smooth = true;
        s.PenShape = 2;
        s.PenColor = Palette[1];
        s.StepIndex = 1;
        SaveSettingsFile(folder + "/smooth.q3d", s);

        s.FigureType = 3;
        s.Coefficients = {-1000, 1000, 0.1f, -0.0f};
        s.PenShape = 4;
        s.PenColor = Palette[5];
        s.StepCount = 1000;
        s.StepIndex = 13;
        SaveSettingsFile(folder + "/ring.q3d", s);

        s.PenShape = 3;
        s.Coefficients = {std::numeric_limits<float>::quiet_NaN(), 2, 3, 4};
        SaveSettingsFile(folder + "/nan.q3d", s);

        // Values in the block after the record, one of each kind and one of
        // a tag no program knows.
        SettingsExtension extension;
        extension.SetFloat(1, 45.0f);
        extension.SetInt(2, -3);
        extension.SetText(3, "perspective");
        extension.Set(0xFFFF, {0, 1, 2});
        SaveSettingsFile(folder + "/extension.q3d", DrawingSettings{}, extension);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
