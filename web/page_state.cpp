/*
 * Keeps one drawing session for a web page and turns the page's calls into new settings, canvas
 * pixels, messages or finished files. A typed value, link or opened file is read into a separate
 * copy of the settings, and Show then records, stores and draws it. A refusal goes through Refuse,
 * which leaves the reason in message_ and gives false. The animation is held beside the settings,
 * in motion_, frames_ and fps_, and typed changes to it pass through SetMotion. Long saves run in
 * batches: StartPng comes before AddPngRows and StartAnimation before AddFrames, and the last
 * batch puts the bytes in file_.
 */
#include "web/page_state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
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
#include "session/view_gestures.h"
#include "export/surface_view.h"
#include "core/value_entry.h"
#include "renderer/pen.h"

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
    // hardware_concurrency may give 0 where the count is not known, so at least one thread is
    // asked for.
    return int(std::max(1u, std::thread::hardware_concurrency()));
#endif
}

// The colour of a pixel word or a stored word, which differ only in the top
// byte. The alpha byte is set whatever that byte holds, since a pen colour
// from a file may carry one and a canvas would otherwise blend it.
void PutCanvasPixel(uint32_t word, uint8_t* rgba)
{
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and each cast drops the higher
    // bits. The word 0x00FF8000 becomes the bytes 255, 128, 0, 255.
    rgba[0] = uint8_t(word >> 16);
    rgba[1] = uint8_t(word >> 8);
    rgba[2] = uint8_t(word);
    rgba[3] = 0xFF;
}

// The first coefficient that is not finite, if any.
std::optional<std::size_t> NonFinite(const DrawingSettings& s)
{
    // The index given back counts from 0. Opened adds 1 to it to reach the value index of the same
    // coefficient.
    for (std::size_t k = 0; k < s.Coefficients.size(); ++k) {
        if (!std::isfinite(s.Coefficients[k])) return k;
    }
    return std::nullopt;
}

// Text that is refused is reported by a thrown UsageError, so each caller runs this inside a try
// or within MakeFile.
int ImageSide(const std::string& size) { return int(ParseWhole("size", size, MinImageSize, MaxImageSize)); }

Background BackgroundOf(bool transparent) { return transparent ? Background::Transparent : Background::Opaque; }

// Figures 1 to this draw a curve; any other draws the pen once, at the centre.
constexpr int FigureKinds = 3;

// A palette colour by its name, any other by its hex digits.
std::string ColourName(uint32_t colour)
{
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        // The mask drops the top byte, so a colour read from a file with that byte set still
        // matches its palette entry.
        if (Palette[i] == (colour & 0xFFFFFFu)) return PaletteNames[i];
    }
    return "#" + ColourText(colour);
}

// Removes the scratch copy of a file however its reading ends.
struct ScratchFile {
    std::string Name;
    ~ScratchFile() { std::remove(Name.c_str()); }
};

} // namespace

// Both buffers get their size here, because Draw and PenPreview write into them by index and do
// not grow them.
PageState::PageState()
    : picture_(PictureBytes)
    , preview_(PenPreviewBytes)
{
    Draw();
}

std::string PageState::ValueText(uint8_t index) const
{
    const SettingRow* row = RowOfValueIndex(index);
    return row ? RowText(*row) : std::string();
}

// The namespace is spelled out because the member SettingText, which takes a name, hides the free
// function inside this class.
std::string PageState::RowText(const SettingRow& row) const { return sinevane::SettingText(row, row.Get(session_.Settings)); }

std::string PageState::DescriptionOf(const DrawingSettings& s)
{
    const auto value = [&](uint8_t index) { return EditText(s, index); };
    std::string words = "figure " + std::to_string(s.FigureType);
    for (const uint8_t index : {uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(4)}) {
        words += (index == 1 ? " with " : ", ") + ValueName(index) + " = " + value(index);
    }
    // The pen named is the one DrawnShape gives, not the stored number. Where the two differ,
    // NotesOf adds the stored number at the end of the text.
    words += ", " + value(StepCountValue) + " steps, drawn with a " + ColourName(s.PenColor) + " " +
             PenName(DrawnShape(s.PenShape));
    if (s.Smooth) words += ", smooth";
    if (s.Grid) words += ", on the grid";
    // The settings without a control of their own, such as the view, where
    // they are not at their start-up value.
    for (const SettingRow* row : RowsWithoutControl()) {
        if (row->Get(s) != row->Default) words += ", " + row->Name + " " + sinevane::SettingText(*row, row->Get(s));
    }
    for (const std::string& note : NotesOf(s)) words += "; " + note;
    return words;
}

std::vector<std::string> PageState::NotesOf(const DrawingSettings& s)
{
    std::vector<std::string> notes;
    // With three kinds of curve, figure 7 gives the note "figure 7: a single pen". The test on the
    // pen below is separate, so one drawing can have both notes.
    if (s.FigureType < 1 || s.FigureType > FigureKinds) {
        notes.push_back("figure " + std::to_string(s.FigureType) + ": a single pen");
    }
    if (DrawnShape(s.PenShape) != s.PenShape) {
        notes.push_back("pen " + std::to_string(s.PenShape) + ": drawn as a " + PenName(DrawnShape(s.PenShape)));
    }
    return notes;
}

bool PageState::Undo()
{
    // A step back does not pass through Show, which would record it as a new change. With nothing
    // to undo, the message and the picture stay as they are.
    if (!session_.Undo()) return false;
    message_.clear();
    Draw();
    return true;
}

bool PageState::Redo()
{
    if (!session_.Redo()) return false;
    message_.clear();
    Draw();
    return true;
}

bool PageState::Refuse(std::string message)
{
    // Only the message changes here. The result is false in every case, so a caller can refuse and
    // return in one statement.
    message_ = std::move(message);
    return false;
}

bool PageState::Show(const DrawingSettings& next)
{
    // This must come before the assignment below, since the history needs the old settings as well
    // as the new ones. While a change is open nothing is recorded here, so the many small steps of
    // a drag do not each become an entry.
    if (!session_.History.Open()) session_.History.Record(session_.Settings, next);
    session_.Settings = next;
    // Both are cleared on every successful change, so a caller that shows settings and also has
    // something to report must set its message after Show returns.
    message_.clear();
    refused_.clear();
    Draw();
    return true;
}

void PageState::Draw()
{
    // With drawing switched off the settings still change, but picture_ keeps the pixels of the
    // last draw.
    if (!drawOnChange_) return;
    RenderFigure(renderer_, session_.Settings);
    const uint32_t* stored = renderer_.FigureBitmap().Stored();
    // Each stored word becomes four bytes in the same order, so pixel 10 fills bytes 40 to 43 of
    // picture_.
    for (std::size_t i = 0; i < std::size_t(SurfaceSize) * SurfaceSize; ++i) PutCanvasPixel(stored[i], &picture_[4 * i]);
}

void PageState::Step(uint8_t index, bool up)
{
    Change([&](DrawingSettings& s) { StepValue(s, index, up); });
}

bool PageState::TypeValue(uint8_t index, const std::string& text)
{
    // The bound is tested before the row is looked up, so an index past the step count is refused
    // even if a row exists for it.
    if (index > StepCountValue) return Refuse("no value can be typed at " + std::to_string(index));
    const SettingRow* row = RowOfValueIndex(index);
    return row ? TypeRow(*row, text) : Refuse("no value can be typed at " + std::to_string(index));
}

// Typed text is taken as a person means it: without the spaces around it,
// and a real number with a decimal comma as with a point.
bool PageState::TypeRow(const SettingRow& row, const std::string& text)
{
    const std::string typed = ForgivenText(row, text);
    // The value is set in a copy, so text that cannot be read leaves the session and its history
    // untouched.
    DrawingSettings next = session_.Settings;
    try {
        row.Set(next, ReadSetting(row, typed, row.Name));
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
    return Show(next);
}

std::string PageState::SettingText(const std::string& name) const
{
    const SettingRow* row = RowNamed(name);
    // A setting that links do not carry is treated like an unknown name: empty text here and a
    // refusal in TypeSetting.
    return row && (row->Fronts & InLink) ? RowText(*row) : std::string();
}

bool PageState::TypeSetting(const std::string& name, const std::string& text)
{
    const SettingRow* row = RowNamed(name);
    if (!row || !(row->Fronts & InLink)) return Refuse("there is no setting " + Quoted(name));
    return TypeRow(*row, text);
}

void PageState::SetStepIndex(uint8_t index)
{
    Change([&](DrawingSettings& s) {
        // The clamp comes first because the result is used as an index into StepSizes on the next
        // line. The index and the size must change together, or the stored step would not match
        // the one chosen.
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
    // The top byte is dropped, so 0xFF00FF80 is stored as 0x00FF80.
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

void PageState::BeginTurn()
{
    // The view is kept before the drag moves anything, because TurnTo works out every position
    // from this start. BeginTurn must therefore be called before the first TurnTo of a drag.
    turnStart_ = session_.Settings.View;
    BeginChange();
}

void PageState::TurnTo(int dx, int dy, bool roll)
{
    // The distances are totals since BeginTurn, not steps since the last call: a dx of 10 followed
    // by a dx of 25 ends at the turn for 25, not 35.
    Change([&](DrawingSettings& s) { s.View = DraggedView(turnStart_, dx, dy, roll); });
}

void PageState::ZoomView(int notches)
{
    // Unlike a drag, a zoom starts from the current view, so the notches of successive calls add
    // up.
    Change([&](DrawingSettings& s) { s.View = ZoomedView(s.View, notches); });
}

// The field of view is read only in perspective, and a reset of the turn
// leaves the one the user chose.
void PageState::ResetView()
{
    Change([](DrawingSettings& s) {
        // The field of view is read before the whole view is overwritten, then put back.
        const float fov = s.View.Fov;
        s.View = DefaultView();
        s.View.Fov = fov;
    });
}

void PageState::PickRandom(uint64_t seed) { Show(RandomSettings(session_.Settings, seed)); }

std::string PageState::Link() const { return SettingsLink(session_.Settings, {motion_, frames_, fps_}); }

// A link gives a whole figure: what it leaves out takes the start-up value.
// The step size is the page's own and stays, and so does the animation
// unless the link has one.
bool PageState::OpenLink(const std::string& fragment)
{
    // Starting from fresh settings rather than the session's is what gives omitted parts their
    // start-up values. The two step fields are copied together, since one is looked up from the
    // other.
    DrawingSettings base;
    base.StepIndex = session_.Settings.StepIndex;
    base.StepSize = session_.Settings.StepSize;
    return ShowReading(ReadSettingsLinkParts(fragment, base), "Part of the link is not used: ");
}

bool PageState::SetParts(const std::string& fragment)
{
    // The current settings are the base here, so whatever the fragment leaves out stays as it is,
    // where OpenLink would reset it.
    return ShowReading(ReadSettingsLinkParts(fragment, session_.Settings), "Not used: ");
}

bool PageState::ShowReading(const LinkReading& reading, const char* what)
{
    // The three animation values are taken together and only when the reading has a sweep.
    // Otherwise the page keeps its own.
    if (reading.Animation.Motion.Swept()) {
        motion_ = reading.Animation.Motion;
        frames_ = reading.Animation.Frames;
        fps_ = reading.Animation.Fps;
    }
    // False from this method means that some parts were left out, not that nothing changed: the
    // parts that could be read are shown in either case. The refused list and the message are
    // filled after this call because Show clears both.
    Show(reading.Settings);
    refused_ = reading.Refused;
    if (refused_.empty()) return true;
    message_ = what;
    // Two refused parts x and y give the prefix followed by "x; y".
    for (std::size_t i = 0; i < refused_.size(); ++i) message_ += (i ? "; " : "") + refused_[i];
    return false;
}

const std::vector<std::string>& PageState::GalleryLinks()
{
    // Figures of every kind, pen and switch that draw quickly at any size.
    static const std::vector<std::string> links = {
        "figure=1&a=3&b=5&c=7&steps=400&pen=ball&color=FF0000&smooth=1",
        "figure=1&a=2&b=3&c=5&steps=600&pen=cube&color=00FFFF&smooth=1&grid=1",
        "figure=1&a=1&b=4&c=9&steps=500&pen=ring&color=FFFF00&smooth=1",
        "figure=1&a=5&b=4&c=3&steps=300&pen=frame&color=00FF00",
        "figure=2&a=3&b=5&c=7&d=2&steps=800&pen=ball&color=8080FF&smooth=1",
        "figure=2&a=1&b=6&c=2&d=4&steps=700&pen=ring&color=FF8000&smooth=1&grid=1",
        "figure=2&a=2&b=7&c=3&d=5&steps=900&pen=cube&color=FF00FF&smooth=1",
        "figure=2&a=4&b=1&c=6&d=3&steps=400&pen=frame&color=40C0FF",
        "figure=3&a=3&b=2&c=5&d=7&steps=800&pen=ball&color=00FF80&smooth=1",
        "figure=3&a=1&b=3&c=4&d=2&steps=600&pen=ring&color=FFC0C0&smooth=1&grid=1",
        "figure=3&a=5&b=7&c=2&d=3&steps=1000&pen=cube&color=C0C0FF&smooth=1",
        "figure=3&a=2&b=5&c=3&d=1&steps=500&pen=frame&color=FF6060",
    };
    return links;
}

const std::vector<uint8_t>& PageState::GalleryPicture(std::size_t index, int side)
{
    const std::vector<std::string>& links = GalleryLinks();
    // A side out of range is brought to the nearest limit rather than refused, and an index past
    // the end shows the last link.
    const int shown = std::clamp(side, MinImageSize, MaxImageSize);
    // The picture has a renderer of its own, so the session's settings and canvas are not touched.
    // The pixels go to gallery_, which the next call overwrites, so the caller must use or copy
    // them before then.
    const std::unique_ptr<Renderer> renderer = MakeRenderer(shown, 1);
    RenderFigure(*renderer, ReadSettingsLink(links[std::min(index, links.size() - 1)], DrawingSettings{}));
    const ImageView view = SurfaceView(*renderer);
    gallery_.assign(std::size_t(shown) * shown * 4, 0);
    for (int y = 0; y < shown; ++y) {
        // The cast to size_t comes before the multiplication, so the offset is not worked out in
        // int. At a side of 200, the pixel at x 3, y 2 starts at byte (400 + 3) * 4 = 1612.
        for (int x = 0; x < shown; ++x) PutCanvasPixel(view.Row(y)[x], &gallery_[(std::size_t(y) * shown + x) * 4]);
    }
    return gallery_;
}

std::vector<const SettingRow*> PageState::RowsWithoutControl()
{
    std::vector<const SettingRow*> rows;
    for (const SettingRow* row : RowsOn(InLink)) {
        // A row counts as having a control if it has a value index or is one of these five. A new
        // control for another link setting must be added here, or DescriptionOf will list that
        // setting as an extra.
        const bool shown = row->ValueIndex || row->Id == SettingId::Figure || row->Id == SettingId::Pen ||
                           row->Id == SettingId::Color || row->Id == SettingId::Smooth || row->Id == SettingId::Grid;
        if (!shown) rows.push_back(row);
    }
    return rows;
}

bool PageState::OpenFile(const std::string& name, std::span<const std::byte> start)
{
    // The name is also the path of the scratch copy written below, so an empty name, a directory
    // or a name with a slash is refused before any file is made.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return Refuse(Quoted(name) + " is not the name of a file");
    }
    LoadedSettings loaded;
    // A span may not be asked for more bytes than it has, so the length is cut to the size for a
    // short or empty file.
    const PictureKind picture = PictureKindOf(start.first(std::min(start.size(), PictureSignatureSize)));
    try {
        if (picture != PictureKind::None) {
            // A picture is read straight from memory through the link it carries, so this path
            // makes no scratch copy.
            loaded.Settings = SettingsOfPicture(name, PictureLink(start.first(std::min(start.size(), MaxOpenRead))),
                                                session_.Settings);
            return Opened(name, loaded);
        }
        // Made before the file is opened, so the copy is removed on the early refusal and on a
        // thrown FileError as well as on success.
        ScratchFile copy{name};
        std::FILE* f = std::fopen(name.c_str(), "wb");
        const std::size_t count = std::min(start.size(), MaxSettingsFileRead);
        const bool written = f && std::fwrite(start.data(), 1, count, f) == count;
        // Closing is a statement of its own so that the file is closed even after a short write.
        // Its result counts too, because buffered bytes may reach the file only now.
        const bool closed = f && std::fclose(f) == 0;
        if (!written || !closed) return Refuse("Cannot read " + Quoted(name) + ": no room to hold a copy");
        loaded = OpenSettingsFile(name, session_.Settings);
    } catch (const FileError& e) {
        return Refuse(e.what());
    }
    return Opened(name, loaded);
}

bool PageState::Opened(const std::string& name, LoadedSettings& loaded)
{
    // The check comes before anything is stored, so a refused file changes neither the settings
    // nor the kept extension. Value indexes start at 1, so coefficient 0 is looked up as value 1.
    if (const auto k = NonFinite(loaded.Settings)) {
        return Refuse(Quoted(name) + " is not used: its " + RowOfValueIndex(uint8_t(*k + 1))->Words +
                      " is not a finite number");
    }
    // Kept so that SettingsFile can write it out again with the settings. Each opened file or
    // picture replaces the extension of the one before.
    extension_ = std::move(loaded.Extension);
    Show(loaded.Settings);
    // Set after Show, which would clear it. The file is still used, so the result stays true.
    if (loaded.Warning) message_ = *loaded.Warning;
    return true;
}

std::vector<std::byte> PageState::SettingsFile() const
{
    const SettingsFileContent file = SettingsFileOf(session_.Settings, extension_);
    return SettingsFileBytes(file.Record, file.Extension);
}

namespace {

SweepRange ReadSweep(const std::string& name, const std::string& from, const std::string& to)
{
    // The three fields are joined into the form ParseSweep reads: a, 1 and 5 become "a=1:5". Text
    // it refuses is thrown as a UsageError, which the callers catch.
    return ParseSweep(name + "=" + from + ":" + to, "sweep");
}

} // namespace

// Every change of the animation: checked whole, kept whole or not at all.
bool PageState::SetMotion(const SweepMotion& motion, int frames, int fps)
{
    try {
        // This throws before any of the three members is assigned, so a refused change leaves the
        // old animation working.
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
        // One sweep replaces the whole list, while the order and ease stay, since motion began as
        // a copy of the current one.
        motion.Sweeps = {ReadSweep(name, from, to)};
        return SetMotion(motion, ParseFrames(frames, "frames"), ParseFps(fps, "fps"));
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
}

bool PageState::AddSweep(const std::string& name, const std::string& from, const std::string& to)
{
    // The index one past the last sweep takes the branch of ChangeSweep that adds.
    return ChangeSweep(int(motion_.Sweeps.size()), name, from, to);
}

// An index past the last adds the sweep at the end.
bool PageState::ChangeSweep(int index, const std::string& name, const std::string& from, const std::string& to)
{
    if (index < 0) return Refuse("no sweep is at " + std::to_string(index));
    SweepMotion motion = motion_;
    try {
        const SweepRange sweep = ReadSweep(name, from, to);
        // With two sweeps, index 1 replaces the second, while 2 or 9 adds a third.
        if (std::size_t(index) < motion.Sweeps.size()) motion.Sweeps[std::size_t(index)] = sweep;
        else motion.Sweeps.push_back(sweep);
    } catch (const UsageError& e) {
        return Refuse(e.what());
    }
    return SetMotion(motion, frames_, fps_);
}

void PageState::RemoveSweep(int index)
{
    // An index out of range is ignored without a message, since there is nothing to give back.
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
    // If no name matched, motion still has the current order, whose name differs from the text.
    // With loop set, "bounce" changes the order and passes, while "spin" leaves it at loop and is
    // refused.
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
    // Frames count from 0, so with 24 frames a request for 30 shows frame 23. The frame's settings
    // become the session's own through Show, and are recorded like any other change unless one is
    // open.
    Show(FrameSettings(session_.Settings, motion_, std::clamp(frame, 0, frames_ - 1), frames_));
}

// Every file the page makes: a refusal names the value or the reason, and
// leaves no file.
template <class Make>
bool PageState::MakeFile(const std::string& size, Make make)
{
    // The callers that make a file clear file_ before their work starts and assign it as the last
    // act of make, so a throw leaves it empty. The size text is used only in the message about
    // memory.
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

int PageState::ImageSideOf(const std::string& size)
{
    try {
        const int side = ImageSide(size);
        message_.clear();
        return side;
    } catch (const UsageError& e) {
        Refuse(e.what());
        // Zero tells the caller that the text was refused; the reason is in message_.
        return 0;
    }
}

bool PageState::MakePng(const std::string& size, bool transparent)
{
    // The largest int asks for all the rows in one call. If the start is refused, no rows are
    // asked for and its message stands.
    return StartPng(size, transparent) && AddPngRows(std::numeric_limits<int>::max());
}

bool PageState::StartPng(const std::string& size, bool transparent)
{
    // The file and any unfinished save from before are dropped first. If the new save cannot be
    // made, pictureSave_ stays empty and AddPngRows refuses.
    file_.clear();
    pictureSave_.reset();
    return MakeFile(size, [&] {
        pictureSave_ = std::make_unique<PictureSave>(session_.Settings, ImageSide(size), BackgroundOf(transparent),
                                                 SaveThreads());
    });
}

bool PageState::AddPngRows(int count)
{
    if (!pictureSave_) return Refuse("no picture is being saved");
    const std::string size = std::to_string(pictureSave_->Side());
    const bool added = MakeFile(size, [&] {
        pictureSave_->Add(count);
        if (pictureSave_->Done()) file_ = pictureSave_->TakeFile();
    });
    // A failed save cannot be continued and a finished one has given up its file, so both are
    // dropped and StartPng must come next. True means only that this batch worked; file_ stays
    // empty until the last one.
    if (!added || pictureSave_->Done()) pictureSave_.reset();
    return added;
}

bool PageState::MakeDrawing(const std::string& size, bool transparent)
{
    file_.clear();
    return MakeFile(size, [&] {
        SvgOptions options;
        options.Backdrop = BackgroundOf(transparent);
        file_ = EncodeSvg(session_.Settings, options, ImageSide(size), "sinevane.svg");
    });
}

bool PageState::MakeMesh(const std::string& extension)
{
    file_.clear();
    try {
        // The extension picks the mesh format through the file name, so "obj" is passed on as
        // "sinevane.obj".
        file_ = EncodeFigureMesh(session_.Settings, "sinevane." + extension);
    } catch (const std::exception& e) {
        // A figure of a single point, a crowded tube, a name of no mesh format:
        // each names the file and why.
        return Refuse(e.what());
    }
    message_.clear();
    return true;
}

bool PageState::StartAnimation(const std::string& extension, const std::string& size, bool transparent,
                               bool streamed)
{
    // The finished file, the running save and any uncollected pieces all belong to the previous
    // animation, so they go before the new one is checked.
    file_.clear();
    saving_.reset();
    pieces_.clear();
    if (!motion_.Swept()) return Refuse("no sweep is set");
    return MakeFile(size, [&] {
        const ImageFormatInfo* format = &FormatToWrite("sinevane." + extension);
        saving_ = std::make_unique<AnimationSave>(format->Format, session_.Settings, motion_, frames_, fps_, ImageSide(size),
                                                  BackgroundOf(transparent), streamed);
    });
}

std::optional<SaveCost> PageState::CostOfSave(const std::string& extension, const std::string& size, bool streamed)
{
    std::optional<SaveCost> cost;
    const bool named = MakeFile(size, [&] {
        const ImageFormatInfo& format = FormatToWrite("sinevane." + extension);
        // A still format is costed as one picture whatever the animation holds: with 48 frames
        // set, an animated format counts 48 and a still one 1.
        cost = CostOf(format.Format, ImageSide(size), format.Animation ? frames_ : 1, streamed);
    });
    return named ? cost : std::nullopt;
}

bool PageState::AddFrames(int count)
{
    if (!saving_) return Refuse("no animation is being saved");
    const std::string size = std::to_string(saving_->Side());
    const bool added = MakeFile(size, [&] {
        saving_->Add(count);
        // Pieces made by this batch are moved to pieces_, after those already there, so their
        // order is kept.
        if (PieceSink* made = saving_->Pieces()) {
            pieces_.insert(pieces_.end(), std::make_move_iterator(made->Pieces().begin()),
                           std::make_move_iterator(made->Pieces().end()));
            // The moved pieces are still listed in the sink, now without their content, and would
            // be added again by the next batch if not dropped.
            made->DropPieces();
        }
        if (saving_->Done()) file_ = saving_->TakeFile();
    });
    // As with a picture, a failed or finished save is dropped, and a further call is refused until
    // StartAnimation is called.
    if (!added || saving_->Done()) saving_.reset();
    return added;
}

const uint8_t* PageState::PenPreview(uint8_t shape)
{
    const Pen pen(shape, session_.Settings.PenColor);
    for (int r = 0; r < pen.Side(); ++r) {
        for (int c = 0; c < pen.Side(); ++c) {
            // Cells are packed by the pen's own side: in a pen of side 5, row 2, column 3 is cell
            // 13 and starts at byte 52. A smaller pen leaves older bytes beyond its last cell, so
            // the caller must read only that pen's square. The next preview overwrites the same
            // buffer.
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
        // The old renderer is freed before the new one is made, so the two never take memory
        // together. If making the new one throws, sized_ is empty and the next call tries again.
        sized_.reset();
        sized_ = MakeRenderer(side, SaveThreads());
    }
    return *sized_;
}

const uint8_t* PageState::DrawAt(int side)
{
    Renderer& renderer = SizedRenderer(side);
    RenderFigure(renderer, session_.Settings);
    const ImageView view = SurfaceView(renderer);
    // The resize may move the buffer, so a pointer from an earlier DrawAt must not be used after
    // this call.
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
    // The renderer is fetched, and made if need be, before the clock starts, so its set-up is not
    // counted.
    Renderer& renderer = side == SurfaceSize ? renderer_ : SizedRenderer(side);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) RenderFigure(renderer, session_.Settings);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    // This comes after the time is taken, so copying the pixels to picture_ is not counted.
    Draw();
    // The result is milliseconds per draw: 5 draws in 40 ms give 8. With no repeats the divisor is
    // 1, which avoids a division by zero.
    return spent.count() / std::max(repeats, 1);
}

} // namespace sinevane
