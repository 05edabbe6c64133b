#include <gtest/gtest.h>

#include <memory>

#include "renderer/renderer.h"
#include "app/surface_image.h"

namespace sinevane {
namespace {

TEST(SurfaceImageTest, ShowsTheSurfaceInPlacePixelForPixel)
{
    auto surface = std::make_unique<RenderSurface>();
    surface->Fill(White);
    surface->SetPixel(0, 0, 0x00112233);
    surface->SetPixel(799, 0, 0x00445566);
    surface->SetPixel(3, 799, 0x00ABCDEF);

    const QImage image = SurfaceImage(*surface);
    ASSERT_EQ(image.size(), QSize(800, 800));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(surface->Stored())) << "no copy";
    EXPECT_EQ(image.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(image.pixel(799, 0), 0xFF445566u);
    EXPECT_EQ(image.pixel(3, 799), 0xFFABCDEFu);
    EXPECT_EQ(image.pixel(400, 400), 0xFFFFFFFFu);
    // Composed colours are opaque in memory too, as painting them wants.
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(799))[3], 0xFFABCDEFu);
}

// A finer surface is the 800 figure at a higher density: the window shows it
// on a screen of that factor pixel for pixel, still without a copy.
TEST(SurfaceImageTest, RatioIsTheSurfacesScale)
{
    const struct {
        int Side;
        qreal Ratio;
    } cases[] = {{800, 1.0}, {1600, 2.0}, {2400, 3.0}, {400, 0.5}};
    for (const auto& c : cases) {
        RenderSurface surface(c.Side);
        const QImage image = SurfaceImage(surface);
        EXPECT_EQ(image.size(), QSize(c.Side, c.Side));
        EXPECT_EQ(image.devicePixelRatio(), c.Ratio) << c.Side;
        EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(surface.Stored())) << c.Side << ": no copy";
    }
}

TEST(SurfaceImageTest, DrawingOnTheImageLeavesTheSurfaceAlone)
{
    auto surface = std::make_unique<RenderSurface>();
    surface->Fill(White);
    QImage image = SurfaceImage(*surface);
    image.setPixel(5, 5, 0xFF000000u);
    EXPECT_EQ(surface->Pixel(5, 5), White);
    EXPECT_EQ(image.pixel(5, 5), 0xFF000000u);
}

} // namespace
} // namespace sinevane
