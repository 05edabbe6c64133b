#pragma once
// The renderer as the export layer sees it: its surface as an image view,
// and a renderer for a picture size.

#include <memory>

#include "export/image_view.h"

namespace sinevane {

class Renderer;
class RenderSurface;
struct DrawingSettings;

// The sizes a picture may be drawn at, in pixels a side.
constexpr int MinImageSize = 100;
constexpr int MaxImageSize = 8192;
constexpr int DefaultImageSize = 800;

// Reads the surface in place, so it must not outlive the renderer. With
// Background::Transparent every pixel no stamp or grid line touched is transparent.
ImageView SurfaceView(const Renderer& renderer, Background background = Background::Opaque);
ImageView SurfaceView(const RenderSurface& surface); // opaque
// The renderer's picture of `drawn`, carrying its settings' link: what every
// picture a front end saves is.
ImageView SurfaceView(const Renderer& renderer, Background background, const DrawingSettings& drawn);

// A renderer for pictures of `side` pixels a side, drawing each on `threads`
// threads (see Renderer::SetThreads).
std::unique_ptr<Renderer> MakeRenderer(int side, int threads = 1);

} // namespace sinevane
