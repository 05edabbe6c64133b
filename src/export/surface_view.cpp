#include "surface_view.h"

#include "renderer.h"

namespace sinevane {

ImageView SurfaceView(const RenderSurface& surface)
{
    ImageView view;
    view.Width = SurfaceSize;
    view.Height = SurfaceSize;
    view.Row0 = surface.Stored();
    view.Stride = SurfaceSize;
    view.Flip = StoredTopByte;
    return view;
}

ImageView SurfaceView(const Renderer& renderer, Background background)
{
    ImageView view = SurfaceView(renderer.FigureBitmap);
    if (background == Background::Transparent) {
        view.Coverage = [&renderer](int row, uint8_t* touched) { TouchedPixels(renderer, row, touched); };
    }
    return view;
}

// Drawn is what holds a depth above the floor, and what the depth axis of the
// grid coloured without writing depth: it is never white.
void TouchedPixels(const Renderer& renderer, int row, uint8_t* touched)
{
    const uint32_t* words = renderer.FigureBitmap.Stored() + PixelOffset(0, row);
    for (int column = 0; column < SurfaceSize; ++column) {
        touched[column] =
            renderer.DepthBuffer[std::size_t(DepthIndex(column, row))] > DepthFloor || FromStored(words[column]) != White;
    }
}

std::unique_ptr<Renderer> MakeRenderer([[maybe_unused]] int side)
{
    return std::make_unique<Renderer>(); // SIDE: Renderer(side) once the renderer draws at any size
}

} // namespace sinevane
