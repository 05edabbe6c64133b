/*
 * Presents a renderer's square surface as an ImageView, each overload building on the one before:
 * the pixels, then coverage, then the settings link.
 */
#include "export/surface_view.h"

#include "core/settings_link.h"
#include "renderer/renderer.h"

namespace sinevane {

ImageView SurfaceView(const RenderSurface& surface)
{
    ImageView view;
    view.Width = surface.Side();
    view.Height = surface.Side();
    view.Row0 = surface.Stored();
    // Counted in pixels, equal to the width: rows follow one another without padding.
    view.Stride = surface.Side();
    view.Flip = StoredTopByte;
    return view;
}

ImageView SurfaceView(const Renderer& renderer, Background background)
{
    ImageView view = SurfaceView(renderer.FigureBitmap());
    if (background == Background::Transparent) {
        // Holds the renderer by reference and asks for a row's coverage only when called, so the
        // renderer must also keep its address.
        view.Coverage = [&renderer](int row, uint8_t* touched) { renderer.CoverageRow(row, touched); };
    }
    return view;
}

ImageView SurfaceView(const Renderer& renderer, Background background, const DrawingSettings& drawn)
{
    ImageView view = SurfaceView(renderer, background);
    view.Link = SettingsLink(drawn);
    return view;
}

std::unique_ptr<Renderer> MakeRenderer(int side, int threads)
{
    auto renderer = std::make_unique<Renderer>(side);
    renderer->SetThreads(threads);
    return renderer;
}

} // namespace sinevane
