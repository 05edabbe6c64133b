// Writes a few small pictures that carry a settings link, in each format that
// carries one, as the seed corpus of the picture fuzzer.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/settings.h"
#include "core/settings_link.h"
#include "export/animation.h"
#include "export/image_output.h"
#include "export/picture_settings.h"

// Makes one 4 by 3 picture of a single colour, attaches a settings link and writes it as PNG,
// WebP, a two-frame WebP animation and a small hand-built SVG. An exception from any step prints
// its message and ends with 1, leaving the files already written.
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
        s.Coefficients = {1.5f, -2.25f, 12.345f, 7};
        std::vector<uint32_t> words(4 * 3, 0xFF336699u);
        ImageView view;
        view.Width = 4;
        view.Height = 3;
        // The view only points at the pixels, so words must outlive every encoding below.
        view.Row0 = words.data();
        view.Stride = 4;
        view.Link = SettingsLink(s);
        WriteFileAtomically(folder + "/link.png", EncodeImage(ImageFormat::Png, view));
        WriteFileAtomically(folder + "/link.webp", EncodeImage(ImageFormat::WebP, view));
        {
            // Both frames are the same view, added in order from 0; Finish comes after the last
            // one.
            const auto animation = OpenAnimation(ImageFormat::WebP, folder + "/link-animated.webp", 10);
            animation->Add(animation->Prepare(view), 0);
            animation->Add(animation->Prepare(view), 1);
            animation->Finish();
        }
        const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><metadata>" +
                                LinkElement(view.Link) + "</metadata></svg>\n";
        // The span covers the text without its terminating NUL.
        WriteFileAtomically(folder + "/link.svg", std::as_bytes(std::span(svg)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
