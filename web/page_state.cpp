#include "web/page_state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <thread>

#include "core/file_io.h"
#include "export/image_encoders.h"
#include "export/image_formats.h"
#include "export/mesh_output.h"
#include "export/picture_settings.h"
#include "export/svg_writer.h"
#include "renderer/renderer.h"
#include "core/value_readers.h"
#include "core/random_figure.h"
#include "core/render_figure.h"
#include "core/settings_link.h"
#include "core/setting_table.h"
#include "session/settings_store.h"
#include "export/surface_view.h"
#include "core/value_entry.h"

namespace sinevane {

namespace {

// A picture to save is drawn on every core the page has threads for: a
// module built without them (the browser gives threads only to a page that
// is served cross-origin isolated) draws it on one.
int SaveThreads()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    return int(std::max(1u, std::thread::hardware_concurrency()));
#endif
}

// The colour of a pixel word or a stored word, which differ only in the top
// byte. The alpha byte is set whatever that byte holds, since a pen colour
// from a file may carry one and a canvas would otherwise blend it.
void PutCanvasPixel(uint32_t word, uint8_t* rgba)
{
    rgba[0] = uint8_t(word >> 16);
    rgba[1] = uint8_t(word >> 8);
    rgba[2] = uint8_t(word);
    rgba[3] = 0xFF;
}

// The first coefficient that is not finite, if any.
std::optional<std::size_t> NonFinite(const DrawingSettings& s)
{
    for (std::size_t k = 0; k < s.Coefficients.size(); ++k) {
        if (!std::isfinite(s.Coefficients[k])) return k;
    }
    return std::nullopt;
}

int ImageSide(const std::string& size) { return int(ParseWhole("size", size, MinImageSize, MaxImageSize)); }

Background BackgroundOf(bool transparent) { return transparent ? Background::Transparent : Background::Opaque; }

// Removes the scratch copy of a file however its reading ends.
struct ScratchFile {
    std::string Name;
    ~ScratchFile() { std::remove(Name.c_str()); }
};

} // namespace

PageState::PageState()
    : picture_(PictureBytes)
    , preview_(PenPreviewBytes)
{
    Draw();
}

std::string PageState::ValueText(uint8_t index) const
{
    std::string text = sinevane::ValueText(settings_, index).value_or("");
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool PageState::Refuse(std::string message)
{
    message_ = std::move(message);
    return false;
}

bool PageState::Show(const DrawingSettings& next)
{
    settings_ = next;
    message_.clear();
    Draw();
    return true;
}

void PageState::Draw()
{
    if (!drawOnChange_) return;
    RenderFigure(renderer_, settings_);
    const uint32_t* stored = renderer_.FigureBitmap().Stored();
    for (std::size_t i = 0; i < std::size_t(SurfaceSize) * SurfaceSize; ++i) PutCanvasPixel(stored[i], &picture_[4 * i]);
}

void PageState::Step(uint8_t index, bool up)
{
    Change([&](DrawingSettings& s) { StepValue(s, index, up); });
}

bool PageState::TypeValue(uint8_t index, const std::string& text)
{
    if (index > StepCountValue) return Refuse("no value can be typed at " + std::to_string(index));
    DrawingSettings next = settings_;
    try {
        EnterValue(next, index, text);
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
    return Show(next);
}

std::string PageState::SettingText(const std::string& name) const
{
    const SettingRow* row = RowNamed(name);
    return row && (row->Fronts & InLink) ? sinevane::SettingText(*row, row->Get(settings_)) : std::string();
}

bool PageState::TypeSetting(const std::string& name, const std::string& text)
{
    const SettingRow* row = RowNamed(name);
    if (!row || !(row->Fronts & InLink)) return Refuse("there is no setting " + Quoted(name));
    DrawingSettings next = settings_;
    try {
        row->Set(next, ReadSetting(*row, text, name));
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
    return Show(next);
}

void PageState::ResetView()
{
    Change([](DrawingSettings& s) {
        const float fov = s.View.Fov;
        s.View = {};
        s.View.Fov = fov;
    });
}

void PageState::SetStepIndex(uint8_t index)
{
    Change([&](DrawingSettings& s) {
        s.StepIndex = std::clamp(index, MinStepIndex, MaxStepIndex);
        s.StepSize = StepSizes[s.StepIndex];
    });
}

void PageState::SetFigure(uint8_t figureType)
{
    Change([&](DrawingSettings& s) { s.FigureType = figureType; });
}

void PageState::SetPen(uint8_t shape)
{
    Change([&](DrawingSettings& s) { s.PenShape = shape; });
}

void PageState::SetColour(uint32_t colour)
{
    Change([&](DrawingSettings& s) { s.PenColor = colour & 0xFFFFFFu; });
}

void PageState::SetSmooth(bool on)
{
    Change([&](DrawingSettings& s) { s.Smooth = on; });
}

void PageState::SetGrid(bool on)
{
    Change([&](DrawingSettings& s) { s.Grid = on; });
}

void PageState::Reset()
{
    Change(ResetValues);
}

void PageState::PickRandom(uint64_t seed) { Show(RandomSettings(settings_, seed)); }

std::string PageState::Link() const { return SettingsLink(settings_, {motion_, frames_, fps_}); }

// A link gives a whole figure: what it leaves out takes the start-up value.
// The step size is the page's own and stays, and so does the animation
// unless the link has one.
bool PageState::OpenLink(const std::string& fragment)
{
    DrawingSettings base;
    base.StepIndex = settings_.StepIndex;
    base.StepSize = settings_.StepSize;
    try {
        const LinkContent link = ReadLink(fragment, base);
        if (link.Animation.Motion.Swept()) {
            motion_ = link.Animation.Motion;
            frames_ = link.Animation.Frames;
            fps_ = link.Animation.Fps;
        }
        return Show(link.Settings);
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
}

bool PageState::OpenFile(const std::string& name, std::span<const std::byte> start)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return Refuse(Quoted(name) + " is not the name of a file");
    }
    LoadedSettings loaded;
    const PictureKind picture = PictureKindOf(start.first(std::min(start.size(), PictureSignatureSize)));
    try {
        if (picture != PictureKind::None) {
            loaded.Settings = SettingsOfPicture(name, PictureLink(start.first(std::min(start.size(), MaxOpenRead))),
                                                settings_);
            return Opened(name, loaded);
        }
        ScratchFile copy{name};
        std::FILE* f = std::fopen(name.c_str(), "wb");
        const std::size_t count = std::min(start.size(), MaxSettingsFileRead);
        const bool written = f && std::fwrite(start.data(), 1, count, f) == count;
        const bool closed = f && std::fclose(f) == 0;
        if (!written || !closed) return Refuse("Cannot read " + Quoted(name) + ": no room to hold a copy");
        loaded = OpenSettingsFile(name, settings_);
    } catch (const FileError& e) {
        return Refuse(e.what());
    }
    return Opened(name, loaded);
}

bool PageState::Opened(const std::string& name, LoadedSettings& loaded)
{
    if (const auto k = NonFinite(loaded.Settings)) {
        return Refuse(Quoted(name) + " is not used: its " + RowOfValueIndex(uint8_t(*k + 1))->Words +
                      " is not a finite number");
    }
    extension_ = std::move(loaded.Extension);
    Show(loaded.Settings);
    if (loaded.Warning) message_ = *loaded.Warning;
    return true;
}

std::vector<std::byte> PageState::SettingsFile() const
{
    const SettingsFileContent file = SettingsFileOf(settings_, extension_);
    return SettingsFileBytes(file.Record, file.Extension);
}

namespace {

SweepRange ReadSweep(const std::string& name, const std::string& from, const std::string& to)
{
    return ParseSweep(name + "=" + from + ":" + to, "sweep");
}

} // namespace

// Every change of the animation: checked whole, kept whole or not at all.
bool PageState::SetMotion(const SweepMotion& motion, int frames, int fps)
{
    try {
        CheckMotion(motion, frames, "the animation", "bounce");
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
    motion_ = motion;
    frames_ = frames;
    fps_ = fps;
    message_.clear();
    return true;
}

bool PageState::SetSweep(const std::string& name, const std::string& from, const std::string& to,
                         const std::string& frames, const std::string& fps)
{
    SweepMotion motion = motion_;
    try {
        motion.Sweeps = {ReadSweep(name, from, to)};
        return SetMotion(motion, ParseFrames(frames, "frames"), ParseFps(fps, "fps"));
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
}

bool PageState::AddSweep(const std::string& name, const std::string& from, const std::string& to)
{
    return ChangeSweep(int(motion_.Sweeps.size()), name, from, to);
}

// An index past the last adds the sweep at the end.
bool PageState::ChangeSweep(int index, const std::string& name, const std::string& from, const std::string& to)
{
    if (index < 0) return Refuse("no sweep is at " + std::to_string(index));
    SweepMotion motion = motion_;
    try {
        const SweepRange sweep = ReadSweep(name, from, to);
        if (std::size_t(index) < motion.Sweeps.size()) motion.Sweeps[std::size_t(index)] = sweep;
        else motion.Sweeps.push_back(sweep);
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
    return SetMotion(motion, frames_, fps_);
}

void PageState::RemoveSweep(int index)
{
    if (index < 0 || std::size_t(index) >= motion_.Sweeps.size()) return;
    motion_.Sweeps.erase(motion_.Sweeps.begin() + index);
}

bool PageState::SetFrames(const std::string& frames, const std::string& fps)
{
    try {
        return SetMotion(motion_, ParseFrames(frames, "frames"), ParseFps(fps, "fps"));
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
}

bool PageState::SetOrder(const std::string& order)
{
    SweepMotion motion = motion_;
    for (const FrameOrder o : {FrameOrder::Ends, FrameOrder::Loop, FrameOrder::Bounce}) {
        if (order == OrderName(o)) motion.Order = o;
    }
    if (order != OrderName(motion.Order)) return Refuse("the frames run as ends, loop or bounce, not " + Quoted(order));
    return SetMotion(motion, frames_, fps_);
}

bool PageState::SetEase(const std::string& ease)
{
    SweepMotion motion = motion_;
    try {
        motion.Ease = ReadEase(ease, "ease");
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
    return SetMotion(motion, frames_, fps_);
}

void PageState::ShowFrame(int frame)
{
    if (!motion_.Swept()) return;
    Show(FrameSettings(settings_, motion_, std::clamp(frame, 0, frames_ - 1), frames_));
}

// Every file the page makes: a refusal names the value or the reason, and
// leaves no file.
template <class Make>
bool PageState::MakeFile(const std::string& size, Make make)
{
    try {
        make();
    } catch (const UsageError& e) {
        return Refuse(e.what());
    } catch (const FileError& e) {
        return Refuse(e.what());
    } catch (const RenderError& e) {
        return Refuse(e.what());
    } catch (const std::bad_alloc&) {
        // The page says which file is not saved; the reason names only the size.
        return Refuse(size + " pixels a side needs more memory than the browser gives");
    }
    message_.clear();
    return true;
}

bool PageState::MakePng(const std::string& size, bool transparent)
{
    file_.clear();
    return MakeFile(size, [&] {
        const std::unique_ptr<Renderer> renderer = MakeRenderer(ImageSide(size), SaveThreads());
        RenderFigure(*renderer, settings_);
        MemorySink png;
        EncodePng(SurfaceView(*renderer, BackgroundOf(transparent), settings_), png);
        file_ = std::move(png.Bytes);
    });
}

bool PageState::MakeDrawing(const std::string& size, bool transparent)
{
    file_.clear();
    return MakeFile(size, [&] {
        SvgOptions options;
        options.Backdrop = BackgroundOf(transparent);
        file_ = EncodeSvg(settings_, options, ImageSide(size), "sinevane.svg");
    });
}

bool PageState::MakeMesh(const std::string& extension)
{
    file_.clear();
    try {
        file_ = EncodeFigureMesh(settings_, "sinevane." + extension);
    } catch (const std::exception& e) {
        // A figure of a single point, a crowded tube, a name of no mesh format:
        // each names the file and why.
        return Refuse(e.what());
    }
    message_.clear();
    return true;
}

bool PageState::StartAnimation(const std::string& extension, const std::string& size, bool transparent)
{
    file_.clear();
    saving_.reset();
    if (!motion_.Swept()) return Refuse("no sweep is set");
    return MakeFile(size, [&] {
        const ImageFormatInfo* format = &FormatToWrite("sinevane." + extension);
        saving_ = std::make_unique<AnimationSave>(format->Format, settings_, motion_, frames_, fps_, ImageSide(size),
                                                  BackgroundOf(transparent));
    });
}

bool PageState::AddFrames(int count)
{
    if (!saving_) return Refuse("no animation is being saved");
    const std::string size = std::to_string(saving_->Side());
    const bool added = MakeFile(size, [&] {
        saving_->Add(count);
        if (saving_->Done()) file_ = saving_->TakeFile();
    });
    if (!added || saving_->Done()) saving_.reset();
    return added;
}

const uint8_t* PageState::PenPreview(uint8_t shape)
{
    const Pen pen(shape, settings_.PenColor);
    for (int r = 0; r < pen.Side(); ++r) {
        for (int c = 0; c < pen.Side(); ++c) {
            PutCanvasPixel(pen.CellColour(c, r), &preview_[std::size_t(r * pen.Side() + c) * 4]);
        }
    }
    return preview_.data();
}

// The renderer of the last side drawn, made anew for another side.
Renderer& PageState::SizedRenderer(int side)
{
    side = std::clamp(side, MinImageSize, MaxImageSize);
    if (!sized_ || sized_->Side() != side) {
        sized_.reset();
        sized_ = MakeRenderer(side, SaveThreads());
    }
    return *sized_;
}

const uint8_t* PageState::DrawAt(int side)
{
    Renderer& renderer = SizedRenderer(side);
    RenderFigure(renderer, settings_);
    const ImageView view = SurfaceView(renderer);
    sizedPicture_.resize(std::size_t(view.Width) * std::size_t(view.Height) * 4);
    uint8_t* out = sizedPicture_.data();
    for (int r = 0; r < view.Height; ++r) {
        const uint32_t* row = view.Row(r);
        for (int c = 0; c < view.Width; ++c, out += 4) PutCanvasPixel(row[c], out);
    }
    return sizedPicture_.data();
}

double PageState::TimeDraws(int repeats, int side)
{
    Renderer& renderer = side == SurfaceSize ? renderer_ : SizedRenderer(side);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) RenderFigure(renderer, settings_);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    Draw();
    return spent.count() / std::max(repeats, 1);
}

} // namespace sinevane
