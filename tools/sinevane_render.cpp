// sinevane-render: draws one figure without the window and writes the image.
#include <exception>
#include <iostream>
#include <memory>

#include "file_io.h"
#include "render_figure.h"
#include "render_options.h"
#include "renderer.h"
#include "settings_file.h"
#include "surface_image.h"

namespace {

using namespace sinevane;

DrawingSettings EffectiveSettings(const RenderOptions& options)
{
    DrawingSettings base;
    if (!options.settingsFile.empty() &&
        !ApplySettingsRecord(LoadSettingsFile(options.settingsFile), base)) {
        throw FileError("\"" + options.settingsFile + "\" is not a sinevane settings file");
    }
    return ApplyOptions(base, options);
}

} // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    try {
        options = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "sinevane-render: " << e.what() << "\n" << RenderUsage;
        return 2;
    }
    if (options.help) {
        std::cout << RenderUsage;
        return 0;
    }

    try {
        const DrawingSettings settings = EffectiveSettings(options);
        if (!options.output.empty()) {
            auto renderer = std::make_unique<Renderer>();
            RenderFigure(*renderer, settings);
            SaveImageFile(renderer->FigureBitmap, options.output);
        }
        if (!options.saveSettings.empty()) SaveSettingsFile(options.saveSettings, settings);
    } catch (const std::exception& e) {
        std::cerr << "sinevane-render: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
