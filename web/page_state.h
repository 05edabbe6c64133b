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
#include "core/settings_link.h"
#include "core/setting_table.h"
#include "core/sweep.h"
#include "session/figure_session.h"

namespace sinevane {

// Pictures for the page's canvases: bytes R, G, B, A row by row, opaque.
constexpr std::size_t PictureBytes = std::size_t(SurfaceSize) * SurfaceSize * 4;
constexpr std::size_t PenPreviewBytes = std::size_t(PenSize) * PenSize * 4;

// PageUp and PageDown on a value step it this many times at once.
constexpr int StepsPerPage = 10;

// The most of a file the page reads: a picture's settings may come at its end.
constexpr std::size_t MaxOpenRead = std::size_t(64) << 20;

class PageState {
public:
    PageState();
    PageState(const PageState&) = delete;
    PageState& operator=(const PageState&) = delete;

    const DrawingSettings& Settings() const { return session_.Settings; }
    const std::string& Message() const { return message_; }

    // The text of value box `index` (0..5) as the link and the command line
    // write it: exact, so that the field and the link say the same.
    std::string ValueText(uint8_t index) const;

    // What the figure shows, in words, for the canvas's description.
    std::string Description() const { return DescriptionOf(Settings()); }
    static std::string DescriptionOf(const DrawingSettings& settings);
    // Values that no control of the page can show, each said with what it
    // draws: "figure 9: a single pen". Empty when every control shows its value.
    std::vector<std::string> Notes() const { return NotesOf(Settings()); }
    static std::vector<std::string> NotesOf(const DrawingSettings& settings);

    // Undo and redo of the user's changes, one step each; false, changing
    // nothing, when there is no step that way.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return session_.History.CanUndo(); }
    bool CanRedo() const { return session_.History.CanRedo(); }
    // Every change between these is one step: a held stepper, a played
    // animation paused where it stands.
    void BeginChange() { session_.History.Begin(session_.Settings); }
    void EndChange() { session_.History.End(session_.Settings); }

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
    // The view, by the session's gestures: a drag begins, then turns the
    // view it began with by dx, dy pixels of the 800-pixel figure in all
    // (the roll with `roll`), and is one step to undo; each notch of a wheel
    // zooms, a step of its own.
    void BeginTurn();
    void TurnTo(int dx, int dy, bool roll);
    // The drag goes on from the view as it is now, such as after a pinch.
    void RebaseTurn() { turnStart_ = session_.Settings.View; }
    void EndTurn() { EndChange(); }
    void ZoomView(int notches);
    void PickRandom(uint64_t seed);

    // The fragment of a link, without "#", and the settings of one, with the
    // animation when it sweeps: a link with an animation replaces the page's.
    // The parts of a link that can be read are used and each other part is
    // named once in Message(); false when any part is not used.
    std::string Link() const;
    bool OpenLink(const std::string& fragment);
    // Settings from another page, given as a link's parts and checked as a
    // link's are, laid over the settings shown; the parts that cannot be
    // read are named in Message() and Refused().
    bool SetParts(const std::string& fragment);
    const std::vector<std::string>& Refused() const { return refused_; }

    // The figures the page opens on when no link names one, as links.
    static const std::vector<std::string>& GalleryLinks();
    // Figure `index` of the gallery drawn `side` pixels a side, as Picture().
    const std::vector<uint8_t>& GalleryPicture(std::size_t index, int side);

    // The settings a link holds that no control of the page's own shows, in
    // the table's order; the page gives each a field of its own.
    static std::vector<const SettingRow*> RowsWithoutControl();
    std::string RowText(const SettingRow& row) const;
    bool TypeRow(const SettingRow& row, const std::string& text);

    // A settings file the user chose or dropped, given by its name and its
    // first bytes (at most MaxSettingsFileRead are read), read by the settings
    // file's own reader from the current folder. A damaged extension block is
    // named in Message(), and the file opens. The file saved holds the
    // extension of the file opened last, values this page does not know
    // included. A picture that carries its settings (up to MaxOpenRead bytes
    // of it) opens them; one that carries none is named in the message.
    bool OpenFile(const std::string& name, std::span<const std::byte> start);
    std::vector<std::byte> SettingsFile() const;

    // Animation: the swept values, and their frames drawn over the current
    // settings, which the shown frame's values then hold. SetSweep makes the
    // list that one sweep, with these frames and rate. A value the list
    // sweeps already, or any other refusal, names the reason and changes
    // nothing.
    bool SetSweep(const std::string& name, const std::string& from, const std::string& to,
                  const std::string& frames, const std::string& fps);
    bool AddSweep(const std::string& name, const std::string& from, const std::string& to);
    bool ChangeSweep(int index, const std::string& name, const std::string& from, const std::string& to);
    void RemoveSweep(int index);
    const std::vector<SweepRange>& Sweeps() const { return motion_.Sweeps; }
    bool SetFrames(const std::string& frames, const std::string& fps);
    // How the frames run ("ends", "loop" or "bounce") and are eased
    // ("linear" or "smooth"), as --loop, --bounce and --ease.
    bool SetOrder(const std::string& order);
    bool SetEase(const std::string& ease);
    const SweepMotion& Motion() const { return motion_; }
    int Frames() const { return frames_; }
    int Fps() const { return fps_; }
    void ShowFrame(int frame);

    const uint8_t* Picture() const { return picture_.data(); }

    // A page that draws the figure elsewhere keeps only the settings here:
    // with this off, a change no longer draws the picture above.
    void DrawOnChange(bool on) { drawOnChange_ = on; }
    // The figure of the settings `side` pixels a side (MinImageSize to
    // MaxImageSize, a side outside taken to the nearer end), as
    // sinevane-render --size draws it, in the bytes of Picture().
    const uint8_t* DrawAt(int side);

    // The picture as a PNG file `size` pixels a side, encoded as
    // sinevane-render --size writes it; transparent where the figure left the
    // background, as --background none. A size outside MinImageSize to
    // MaxImageSize is refused with a message naming it, and nothing is kept.
    bool MakePng(const std::string& size, bool transparent);
    // The same picture drawn by StartPng and encoded `count` rows at a time by
    // AddPngRows, which gives the file to File() after the last row.
    bool StartPng(const std::string& size, bool transparent);
    bool AddPngRows(int count);
    int PngRowsSaved() const { return pictureSave_ ? pictureSave_->RowsDone() : 0; }
    bool SavingPng() const { return pictureSave_ != nullptr; }
    // The side a typed size gives a picture or a video, or 0 with a message
    // naming the rule, by the rule MakePng follows.
    int ImageSideOf(const std::string& size);
    // The figure as an SVG drawing `size` pixels a side, as sinevane-render
    // writes it with --background white, or none when `transparent`; and as
    // a mesh of the format the extension (stl or obj) names, at the command
    // line's size and base. A figure that is a single point is refused.
    bool MakeDrawing(const std::string& size, bool transparent);
    bool MakeMesh(const std::string& extension);
    // The bytes of the file made last.
    const std::vector<std::byte>& File() const { return file_; }

    // The sweep set last as an animated file, the extension (webp or gif)
    // naming its format, encoded as sinevane-render --sweep writes it at that
    // size and background, over the settings of the moment. The frames are
    // added `count` at a time by AddFrames, which gives the whole file to
    // File() after the last; a change of the settings meanwhile is not in it.
    // A refusal at either step names the reason and drops the animation.
    // Streamed, the file's bytes are not kept whole: each call leaves those
    // it made in Pieces() until DropPieces, and File() stays empty.
    bool StartAnimation(const std::string& extension, const std::string& size, bool transparent,
                        bool streamed = false);
    bool AddFrames(int count);
    int FramesSaved() const { return saving_ ? saving_->FramesDone() : 0; }
    bool Saving() const { return saving_ != nullptr; }
    void StopSaving()
    {
        saving_.reset();
        pieces_.clear();
    }
    const std::vector<PieceSink::Piece>& Pieces() const { return pieces_; }
    void DropPieces() { pieces_.clear(); }
    // What a save of the format the extension names takes at a typed size,
    // over the frames set last for an animation; refused with a message for
    // a size or a name that cannot be saved.
    std::optional<SaveCost> CostOfSave(const std::string& extension, const std::string& size, bool streamed);
    const uint8_t* PenPreview(uint8_t shape);

    // Milliseconds per figure over `repeats` draws of the current settings,
    // `side` pixels a side.
    double TimeDraws(int repeats, int side = SurfaceSize);

private:
    // A change of the settings that cannot be refused.
    template <class Edit>
    void Change(Edit edit)
    {
        DrawingSettings next = session_.Settings;
        edit(next);
        Show(next);
    }
    bool Refuse(std::string message);
    // Shows settings a file gave, unless a coefficient is not a finite number.
    bool Opened(const std::string& name, LoadedSettings& loaded);
    template <class Make>
    bool MakeFile(const std::string& size, Make make);
    bool Show(const DrawingSettings& next);
    bool ShowReading(const LinkReading& reading, const char* what);
    void Draw();
    Renderer& SizedRenderer(int side);

    FigureSession session_;
    FigureView turnStart_;
    std::vector<std::string> refused_;
    std::vector<uint8_t> gallery_;
    SettingsExtension extension_;
    Renderer renderer_;
    std::vector<uint8_t> picture_;
    bool drawOnChange_ = true;
    std::unique_ptr<Renderer> sized_; // DrawAt's, kept while the side stays
    std::vector<uint8_t> sizedPicture_;
    std::vector<uint8_t> preview_;
    std::vector<std::byte> file_;
    std::unique_ptr<AnimationSave> saving_;
    std::unique_ptr<PictureSave> pictureSave_;
    std::vector<PieceSink::Piece> pieces_; // a streamed animation's, not yet taken
    std::string message_;
    bool SetMotion(const SweepMotion& motion, int frames, int fps);

    SweepMotion motion_;
    int frames_ = DefaultFrames;
    int fps_ = DefaultFps;
};

} // namespace sinevane
