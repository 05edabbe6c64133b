#pragma once
// What the page in the browser shows: the drawing settings, the figure drawn
// from them and the pen previews. A change that is refused leaves the
// settings and the picture as they were and a message naming the value or
// the file. The settings always hold finite coefficients, so that every
// figure draws and every state can be said as a link.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "web/animation_save.h"
#include "renderer/renderer.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/sweep.h"

namespace sinevane {

// Pictures for the page's canvases: bytes R, G, B, A row by row, opaque.
constexpr std::size_t PictureBytes = std::size_t(SurfaceSize) * SurfaceSize * 4;
constexpr std::size_t PenPreviewBytes = std::size_t(PenSize) * PenSize * 4;

class PageState {
public:
    PageState();
    PageState(const PageState&) = delete;
    PageState& operator=(const PageState&) = delete;

    const DrawingSettings& Settings() const { return settings_; }
    const std::string& Message() const { return message_; }

    // The text of value box `index` (0..5) without the padding that lines up
    // the decimal points in the window.
    std::string ValueText(uint8_t index) const;

    // Each change below draws the figure again.
    void Step(uint8_t index, bool up);
    bool TypeValue(uint8_t index, const std::string& text);
    void SetStepIndex(uint8_t index);
    void SetFigure(uint8_t figureType);
    void SetPen(uint8_t shape);
    void SetColour(uint32_t colour);
    void SetSmooth(bool on);
    void SetGrid(bool on);
    // Any setting the link takes, by its name there: its text, and a typed
    // one, refused as the link refuses it. The view's fields take these.
    std::string SettingText(const std::string& name) const;
    bool TypeSetting(const std::string& name, const std::string& text);
    // The figure as it has always been seen: azimuth, elevation and roll 0,
    // zoom 1, oblique; the field of view stays.
    void ResetView();
    void Reset();
    void PickRandom(uint64_t seed);

    // The fragment of a link, without "#", and the settings of one.
    std::string Link() const;
    bool OpenLink(const std::string& fragment);

    // A settings file the user chose or dropped, given by its name and its
    // first bytes (at most MaxSettingsFileRead are read), read by the settings
    // file's own reader from the current folder. A damaged extension block is
    // named in Message(), and the file opens. The file saved holds the
    // extension of the file opened last, values this page does not know
    // included.
    bool OpenFile(const std::string& name, std::span<const std::byte> start);
    std::vector<std::byte> SettingsFile() const;

    // Animation: the sweep of one value, and its frames drawn over the
    // current settings, which the shown frame's value then holds.
    bool SetSweep(const std::string& name, const std::string& from, const std::string& to,
                  const std::string& frames, const std::string& fps);
    int Frames() const { return frames_; }
    int Fps() const { return fps_; }
    void ShowFrame(int frame);

    const uint8_t* Picture() const { return picture_.data(); }

    // The picture as a PNG file `size` pixels a side, encoded as
    // sinevane-render --size writes it; transparent where the figure left the
    // background, as --background none. A size outside MinImageSize to
    // MaxImageSize is refused with a message naming it, and nothing is kept.
    bool MakePng(const std::string& size, bool transparent);
    // The bytes of the file made last.
    const std::vector<std::byte>& File() const { return file_; }

    // The sweep set last as an animated file, the extension (webp or gif)
    // naming its format, encoded as sinevane-render --sweep writes it at that
    // size and background, over the settings of the moment. The frames are
    // added `count` at a time by AddFrames, which gives the whole file to
    // File() after the last; a change of the settings meanwhile is not in it.
    // A refusal at either step names the reason and drops the animation.
    bool StartAnimation(const std::string& extension, const std::string& size, bool transparent);
    bool AddFrames(int count);
    int FramesSaved() const { return saving_ ? saving_->FramesDone() : 0; }
    bool Saving() const { return saving_ != nullptr; }
    void StopSaving() { saving_.reset(); }
    const uint8_t* PenPreview(uint8_t shape);

    // Milliseconds per figure over `repeats` draws of the current settings.
    double TimeDraws(int repeats);

private:
    // A change of the settings that cannot be refused.
    template <class Edit>
    void Change(Edit edit)
    {
        DrawingSettings next = settings_;
        edit(next);
        Show(next);
    }
    bool Refuse(std::string message);
    template <class Make>
    bool MakeFile(const char* what, const std::string& size, Make make);
    bool Show(const DrawingSettings& next);
    void Draw();

    DrawingSettings settings_;
    SettingsExtension extension_;
    Renderer renderer_;
    std::vector<uint8_t> picture_;
    std::vector<uint8_t> preview_;
    std::vector<std::byte> file_;
    std::unique_ptr<AnimationSave> saving_;
    std::string message_;
    std::optional<SweepRange> sweep_;
    int frames_ = DefaultFrames;
    int fps_ = DefaultFps;
};

} // namespace sinevane
