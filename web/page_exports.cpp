// The functions the page's script calls. Each does its work at once and
// leaves what the page shows in the one PageState; texts and pictures stay
// valid until the next call.
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "web/page_state.h"
#include "session/view_gestures.h"
#include "core/random_figure.h"
#include "core/setting_table.h"
#include "core/value_entry.h"
#include "core/settings_link.h"
#include "export/surface_view.h"
#include "renderer/stamp_kernels.h"

using namespace sinevane;

namespace {

// Built on the first call and kept from then on, so every exported function works on the same
// state.
PageState& Page()
{
    static PageState page;
    return page;
}

// Texts handed to the script, kept until the next one.
const char* Text(std::string text)
{
    // One string serves PageValueText, PageStepSizeText and PageLink alike, so the script must
    // copy a text before it calls any of the three again.
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

} // namespace

extern "C" {

// Files to read are copied into a folder of their own, so that no name of
// theirs meets the system's folders.
EMSCRIPTEN_KEEPALIVE int PageStart()
{
    // The result is not looked at, because mkdir also fails when the folder is already there;
    // chdir alone decides whether the start succeeded.
    mkdir("/files", 0700);
    return chdir("/files") == 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* PagePicture() { return Page().Picture(); }
EMSCRIPTEN_KEEPALIVE void PageDrawOnChange(int on) { Page().DrawOnChange(on != 0); }
EMSCRIPTEN_KEEPALIVE const uint8_t* PageDrawAt(int side) { return Page().DrawAt(side); }
EMSCRIPTEN_KEEPALIVE int PageMinDrawSide() { return MinImageSize; }
EMSCRIPTEN_KEEPALIVE int PageMaxDrawSide() { return MaxImageSize; }
EMSCRIPTEN_KEEPALIVE const uint8_t* PagePenPreview(int shape) { return Page().PenPreview(uint8_t(shape)); }
EMSCRIPTEN_KEEPALIVE const char* PageMessage() { return Page().Message().c_str(); }

EMSCRIPTEN_KEEPALIVE int PageFigure() { return Page().Settings().FigureType; }
EMSCRIPTEN_KEEPALIVE int PagePen() { return Page().Settings().PenShape; }
// The stored colour may have a top byte set; the mask leaves the low 24 bits, so 0xFF123456 is
// returned as 0x123456.
EMSCRIPTEN_KEEPALIVE unsigned PageColour() { return Page().Settings().PenColor & 0xFFFFFFu; }
EMSCRIPTEN_KEEPALIVE int PageSmooth() { return Page().Settings().Smooth; }
EMSCRIPTEN_KEEPALIVE int PageGrid() { return Page().Settings().Grid; }
EMSCRIPTEN_KEEPALIVE int PageStepIndex() { return Page().Settings().StepIndex; }
EMSCRIPTEN_KEEPALIVE const char* PageValueText(int index) { return Text(Page().ValueText(uint8_t(index))); }
EMSCRIPTEN_KEEPALIVE const char* PageStepSizeText(int index)
{
    // An index below MinStepIndex gives the text for MinStepIndex, and one above MaxStepIndex the
    // text for MaxStepIndex, so the table is read only within those limits.
    return Text(FormatValue(StepSizes[std::size_t(std::clamp(index, int(MinStepIndex), int(MaxStepIndex)))]));
}
// Wraps round instead of clamping: an index equal to the palette's size gives the first colour
// again. The conversion to an unsigned type comes before the remainder, so a negative index also
// lands inside the table.
EMSCRIPTEN_KEEPALIVE unsigned PagePaletteColour(int index) { return Palette[std::size_t(index) % Palette.size()]; }

// The figure's constants, names and ranges, so that the script writes none.
EMSCRIPTEN_KEEPALIVE int PageSurfaceSize() { return SurfaceSize; }
EMSCRIPTEN_KEEPALIVE int PagePenSize() { return PenSize; }
EMSCRIPTEN_KEEPALIVE int PagePaletteSize() { return int(Palette.size()); }
EMSCRIPTEN_KEEPALIVE const char* PagePaletteName(int index)
{
    return index >= 0 && std::size_t(index) < PaletteNames.size() ? PaletteNames[std::size_t(index)] : "";
}
EMSCRIPTEN_KEEPALIVE int PagePenCount() { return int(PenNames.size()); }
EMSCRIPTEN_KEEPALIVE const char* PagePenName(int shape) { return Text(PenName(uint8_t(shape))); }
EMSCRIPTEN_KEEPALIVE int PageMinStepIndex() { return MinStepIndex; }
EMSCRIPTEN_KEEPALIVE int PageMaxStepIndex() { return MaxStepIndex; }
// The values typed into a field, by the window's value index; "" past the last.
EMSCRIPTEN_KEEPALIVE const char* PageValueName(int index) { return Text(ValueName(uint8_t(index))); }
EMSCRIPTEN_KEEPALIVE int PageValueWhole(int index)
{
    const SettingRow* row = RowOfValueIndex(uint8_t(index));
    return row && row->Kind != SettingKind::Real;
}
// The settings a sweep can vary, in the table's order; "" past the last.
EMSCRIPTEN_KEEPALIVE const char* PageSweepName(int index)
{
    const std::vector<const SettingRow*> rows = SweepableRows();
    return index >= 0 && std::size_t(index) < rows.size() ? Text(rows[std::size_t(index)]->Name) : "";
}
// The named gradients for a picker, each sampled band by band; "" and 0
// past the last. pen-to:RRGGBB runs from the pen colour to `second`.
EMSCRIPTEN_KEEPALIVE int PageGradientCount() { return int(NamedGradients().size()); }
EMSCRIPTEN_KEEPALIVE const char* PageGradientName(int index)
{
    return index >= 0 && std::size_t(index) < NamedGradients().size() ? NamedGradients()[std::size_t(index)].Name : "";
}
EMSCRIPTEN_KEEPALIVE const char* PageGradientWords(int index)
{
    return index >= 0 && std::size_t(index) < NamedGradients().size() ? NamedGradients()[std::size_t(index)].Words
                                                                       : "";
}
EMSCRIPTEN_KEEPALIVE unsigned PageGradientColour(int index, int band, int bands)
{
    if (index < 0 || std::size_t(index) >= NamedGradients().size() || bands < 1) return 0;
    return BandColours(uint32_t(index) << 24, 0, bands)[std::size_t(std::clamp(band, 0, bands - 1))];
}
EMSCRIPTEN_KEEPALIVE unsigned PagePenToColour(unsigned second, int band, int bands)
{
    if (bands < 1) return 0;
    const std::vector<uint32_t> colours = BandColours(PenToWord(second), Page().Settings().PenColor, bands);
    return colours[std::size_t(std::clamp(band, 0, bands - 1))];
}
EMSCRIPTEN_KEEPALIVE int PageMinBands() { return MinColourBands; }
EMSCRIPTEN_KEEPALIVE int PageMaxBands() { return MaxColourBands; }
EMSCRIPTEN_KEEPALIVE int PageDefaultImageSize() { return DefaultImageSize; }
EMSCRIPTEN_KEEPALIVE int PageMinImageSize() { return MinImageSize; }
EMSCRIPTEN_KEEPALIVE int PageMaxImageSize() { return MaxImageSize; }
EMSCRIPTEN_KEEPALIVE int PageDefaultFrames() { return DefaultFrames; }
EMSCRIPTEN_KEEPALIVE int PageDefaultFps() { return DefaultFps; }

EMSCRIPTEN_KEEPALIVE int PageFirstRepeatMs() { return FirstRepeatMs; }
EMSCRIPTEN_KEEPALIVE int PageRepeatSpeedUpMs() { return RepeatSpeedUpMs; }
EMSCRIPTEN_KEEPALIVE int PageFastestRepeatMs() { return FastestRepeatMs; }

EMSCRIPTEN_KEEPALIVE void PageStep(int index, int up) { Page().Step(uint8_t(index), up != 0); }
EMSCRIPTEN_KEEPALIVE int PageTypeValue(int index, const char* text) { return Page().TypeValue(uint8_t(index), text); }
EMSCRIPTEN_KEEPALIVE void PageSetStepIndex(int index) { Page().SetStepIndex(uint8_t(index)); }
EMSCRIPTEN_KEEPALIVE void PageSetFigure(int figureType) { Page().SetFigure(uint8_t(figureType)); }
EMSCRIPTEN_KEEPALIVE void PageSetPen(int shape) { Page().SetPen(uint8_t(shape)); }
EMSCRIPTEN_KEEPALIVE void PageSetColour(unsigned colour) { Page().SetColour(colour); }
EMSCRIPTEN_KEEPALIVE void PageSetSmooth(int on) { Page().SetSmooth(on != 0); }
EMSCRIPTEN_KEEPALIVE void PageSetGrid(int on) { Page().SetGrid(on != 0); }
EMSCRIPTEN_KEEPALIVE void PageReset() { Page().Reset(); }
EMSCRIPTEN_KEEPALIVE void PageBeginTurn() { Page().BeginTurn(); }
EMSCRIPTEN_KEEPALIVE void PageTurnTo(int dx, int dy, int roll) { Page().TurnTo(dx, dy, roll != 0); }
EMSCRIPTEN_KEEPALIVE void PageRebaseTurn() { Page().RebaseTurn(); }
EMSCRIPTEN_KEEPALIVE void PageEndTurn() { Page().EndTurn(); }
EMSCRIPTEN_KEEPALIVE void PageZoomView(int notches) { Page().ZoomView(notches); }
EMSCRIPTEN_KEEPALIVE void PageResetView() { Page().ResetView(); }
EMSCRIPTEN_KEEPALIVE double PageZoomPerNotch() { return ZoomPerNotch; }
// Any setting of the link by its name: the view's fields.
EMSCRIPTEN_KEEPALIVE const char* PageSettingText(const char* name) { return Text(Page().SettingText(name)); }
EMSCRIPTEN_KEEPALIVE int PageTypeSetting(const char* name, const char* text) { return Page().TypeSetting(name, text); }
EMSCRIPTEN_KEEPALIVE void PagePickRandom() { Page().PickRandom(FreshSeed()); }

EMSCRIPTEN_KEEPALIVE const char* PageLink() { return Text(Page().Link()); }
EMSCRIPTEN_KEEPALIVE int PageOpenLink(const char* fragment) { return Page().OpenLink(fragment); }
EMSCRIPTEN_KEEPALIVE int PageSetParts(const char* fragment) { return Page().SetParts(fragment); }
// The parts the last link or message left out, one message each; "" past the last.
EMSCRIPTEN_KEEPALIVE const char* PageRefused(int index)
{
    const std::vector<std::string>& refused = Page().Refused();
    return index >= 0 && std::size_t(index) < refused.size() ? Text(refused[std::size_t(index)]) : "";
}

EMSCRIPTEN_KEEPALIVE int PageUndo() { return Page().Undo(); }
EMSCRIPTEN_KEEPALIVE int PageRedo() { return Page().Redo(); }
EMSCRIPTEN_KEEPALIVE int PageCanUndo() { return Page().CanUndo(); }
EMSCRIPTEN_KEEPALIVE int PageCanRedo() { return Page().CanRedo(); }
EMSCRIPTEN_KEEPALIVE void PageBeginChange() { Page().BeginChange(); }
EMSCRIPTEN_KEEPALIVE void PageEndChange() { Page().EndChange(); }

EMSCRIPTEN_KEEPALIVE const char* PageDescription() { return Text(Page().Description()); }
// What no control shows, one note each; "" past the last.
EMSCRIPTEN_KEEPALIVE const char* PageNote(int index)
{
    const std::vector<std::string> notes = Page().Notes();
    return index >= 0 && std::size_t(index) < notes.size() ? Text(notes[std::size_t(index)]) : "";
}

// The gallery: its links and each figure's picture `side` pixels a side.
EMSCRIPTEN_KEEPALIVE int PageGallerySize() { return int(PageState::GalleryLinks().size()); }
EMSCRIPTEN_KEEPALIVE const char* PageGalleryLink(int index)
{
    const std::vector<std::string>& links = PageState::GalleryLinks();
    return index >= 0 && std::size_t(index) < links.size() ? links[std::size_t(index)].c_str() : "";
}
EMSCRIPTEN_KEEPALIVE const char* PageGalleryDescription(int index)
{
    const std::vector<std::string>& links = PageState::GalleryLinks();
    if (index < 0 || std::size_t(index) >= links.size()) return "";
    return Text(PageState::DescriptionOf(ReadSettingsLink(links[std::size_t(index)], DrawingSettings{})));
}
EMSCRIPTEN_KEEPALIVE int PageGalleryMinSide() { return MinImageSize; }
EMSCRIPTEN_KEEPALIVE const uint8_t* PageGalleryPicture(int index, int side)
{
    return Page().GalleryPicture(std::size_t(std::max(index, 0)), side).data();
}

// The link's settings that no control of the page's own shows, by their
// place among them; "" past the last.
static const SettingRow* RowWithoutControl(int index)
{
    const std::vector<const SettingRow*> rows = PageState::RowsWithoutControl();
    return index >= 0 && std::size_t(index) < rows.size() ? rows[std::size_t(index)] : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* PageRowName(int index)
{
    const SettingRow* row = RowWithoutControl(index);
    return row ? Text(row->Name) : "";
}
EMSCRIPTEN_KEEPALIVE const char* PageRowWords(int index)
{
    const SettingRow* row = RowWithoutControl(index);
    return row ? Text(row->Words.empty() ? row->Name : row->Words) : "";
}
// A choice's names by their index, "" past the last; none for other rows.
EMSCRIPTEN_KEEPALIVE const char* PageRowChoice(int index, int choice)
{
    const SettingRow* row = RowWithoutControl(index);
    if (!row || row->Kind != SettingKind::Choice || choice < 0 || std::size_t(choice) >= row->Choices.size()) return "";
    return Text(row->Choices[std::size_t(choice)]);
}
EMSCRIPTEN_KEEPALIVE int PageRowIsSwitch(int index)
{
    const SettingRow* row = RowWithoutControl(index);
    return row && row->Kind == SettingKind::Switch;
}
EMSCRIPTEN_KEEPALIVE const char* PageRowText(int index)
{
    const SettingRow* row = RowWithoutControl(index);
    return row ? Text(Page().RowText(*row)) : "";
}
EMSCRIPTEN_KEEPALIVE int PageTypeRow(int index, const char* text)
{
    const SettingRow* row = RowWithoutControl(index);
    return row && Page().TypeRow(*row, text);
}
// How many steps PageUp and PageDown take at once.
EMSCRIPTEN_KEEPALIVE int PageStepsPerPage() { return StepsPerPage; }

EMSCRIPTEN_KEEPALIVE int PageOpenFile(const char* name, const std::byte* start, int count)
{
    // A negative count becomes an empty span; converted directly to size_t it would turn into a
    // huge length.
    return Page().OpenFile(name, std::span(start, std::size_t(std::max(count, 0))));
}

// How much of a file the page hands to PageOpenFile.
EMSCRIPTEN_KEEPALIVE int PageSettingsFileReadLimit() { return int(MaxOpenRead); }

// One entry per format the page saves; the settings file is the first. The
// size is that of the file made last.
static std::vector<std::byte>& SettingsFileMade()
{
    static std::vector<std::byte> bytes;
    return bytes;
}
EMSCRIPTEN_KEEPALIVE const std::byte* PageSettingsFile()
{
    SettingsFileMade() = Page().SettingsFile();
    return SettingsFileMade().data();
}
EMSCRIPTEN_KEEPALIVE int PageSettingsFileSize() { return int(SettingsFileMade().size()); }

EMSCRIPTEN_KEEPALIVE int PageMakePng(const char* size, int transparent)
{
    return Page().MakePng(size, transparent != 0);
}
EMSCRIPTEN_KEEPALIVE int PageStartPng(const char* size, int transparent)
{
    return Page().StartPng(size, transparent != 0);
}
EMSCRIPTEN_KEEPALIVE int PageAddPngRows(int count) { return Page().AddPngRows(count); }
EMSCRIPTEN_KEEPALIVE int PagePngRowsSaved() { return Page().PngRowsSaved(); }
EMSCRIPTEN_KEEPALIVE int PageSavingPng() { return Page().SavingPng(); }
EMSCRIPTEN_KEEPALIVE int PageImageSide(const char* size) { return Page().ImageSideOf(size); }
EMSCRIPTEN_KEEPALIVE int PageMakeDrawing(const char* size, int transparent)
{
    return Page().MakeDrawing(size, transparent != 0);
}
EMSCRIPTEN_KEEPALIVE int PageMakeMesh(const char* extension) { return Page().MakeMesh(extension); }
EMSCRIPTEN_KEEPALIVE int PageStartAnimation(const char* extension, const char* size, int transparent, int streamed)
{
    return Page().StartAnimation(extension, size, transparent != 0, streamed != 0);
}
// A streamed animation's pieces made since the last PageDropPieces, each
// with its place in the file.
EMSCRIPTEN_KEEPALIVE int PagePieceCount() { return int(Page().Pieces().size()); }
static const PieceSink::Piece* PieceAt(int index)
{
    const std::vector<PieceSink::Piece>& pieces = Page().Pieces();
    return index >= 0 && std::size_t(index) < pieces.size() ? &pieces[std::size_t(index)] : nullptr;
}
EMSCRIPTEN_KEEPALIVE const std::byte* PagePiece(int index)
{
    const PieceSink::Piece* piece = PieceAt(index);
    return piece ? piece->Bytes.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int PagePieceSize(int index)
{
    const PieceSink::Piece* piece = PieceAt(index);
    return piece ? int(piece->Bytes.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE double PagePiecePosition(int index)
{
    const PieceSink::Piece* piece = PieceAt(index);
    return piece ? double(piece->Position) : 0;
}
EMSCRIPTEN_KEEPALIVE void PageDropPieces() { Page().DropPieces(); }
// What a save at a typed size takes, in bytes (see SaveCost): the memory
// and the file, both 0 with a message for a save that cannot be made.
static SaveCost cost;
EMSCRIPTEN_KEEPALIVE int PageWeighSave(const char* extension, const char* size, int streamed)
{
    const std::optional<SaveCost> weighed = Page().CostOfSave(extension, size, streamed != 0);
    cost = weighed.value_or(SaveCost{});
    return weighed.has_value();
}
EMSCRIPTEN_KEEPALIVE double PageSaveMemory() { return cost.Memory; }
EMSCRIPTEN_KEEPALIVE double PageSaveFile() { return cost.File; }
EMSCRIPTEN_KEEPALIVE int PageAddFrames(int count) { return Page().AddFrames(count); }
EMSCRIPTEN_KEEPALIVE int PageFramesSaved() { return Page().FramesSaved(); }
EMSCRIPTEN_KEEPALIVE int PageSaving() { return Page().Saving(); }
EMSCRIPTEN_KEEPALIVE void PageStopSaving() { Page().StopSaving(); }
EMSCRIPTEN_KEEPALIVE const std::byte* PageFile() { return Page().File().data(); }
EMSCRIPTEN_KEEPALIVE int PageFileSize() { return int(Page().File().size()); }

EMSCRIPTEN_KEEPALIVE int PageSetSweep(const char* name, const char* from, const char* to, const char* frames,
                                      const char* fps)
{
    return Page().SetSweep(name, from, to, frames, fps);
}
// The list of swept values, as the panel of the window holds it.
EMSCRIPTEN_KEEPALIVE int PageAddSweep(const char* name, const char* from, const char* to)
{
    return Page().AddSweep(name, from, to);
}
EMSCRIPTEN_KEEPALIVE int PageChangeSweep(int index, const char* name, const char* from, const char* to)
{
    return Page().ChangeSweep(index, name, from, to);
}
EMSCRIPTEN_KEEPALIVE void PageRemoveSweep(int index) { Page().RemoveSweep(index); }
EMSCRIPTEN_KEEPALIVE int PageSweepCount() { return int(Page().Sweeps().size()); }
// The name, from and to of sweep `index`, as --sweep NAME=FROM:TO writes it; "" past the last.
EMSCRIPTEN_KEEPALIVE const char* PageSweepText(int index)
{
    const std::vector<SweepRange>& sweeps = Page().Sweeps();
    if (index < 0 || std::size_t(index) >= sweeps.size()) return "";
    return Text(SweepText(sweeps[std::size_t(index)]));
}
EMSCRIPTEN_KEEPALIVE int PageSetFrames(const char* frames, const char* fps) { return Page().SetFrames(frames, fps); }
EMSCRIPTEN_KEEPALIVE int PageSetOrder(const char* order) { return Page().SetOrder(order); }
EMSCRIPTEN_KEEPALIVE const char* PageOrder() { return OrderName(Page().Motion().Order); }
EMSCRIPTEN_KEEPALIVE int PageSetEase(const char* ease) { return Page().SetEase(ease); }
EMSCRIPTEN_KEEPALIVE const char* PageEase() { return EaseName(Page().Motion().Ease); }
EMSCRIPTEN_KEEPALIVE int PageFrames() { return Page().Frames(); }
EMSCRIPTEN_KEEPALIVE int PageFps() { return Page().Fps(); }
EMSCRIPTEN_KEEPALIVE void PageShowFrame(int frame) { Page().ShowFrame(frame); }

// The most the module's memory may grow to, in bytes, against which a save
// is weighed before it starts.
EMSCRIPTEN_KEEPALIVE double PageMemoryLimit() { return double(emscripten_get_heap_max()); }

// The renderer's instruction set: "simd128" where the module is built for
// the browser's vector instructions.
EMSCRIPTEN_KEEPALIVE const char* PageKernelSet() { return Text(std::string(ChosenKernelSet())); }

EMSCRIPTEN_KEEPALIVE double PageTimeDraws(int repeats, int side) { return Page().TimeDraws(repeats, side); }

} // extern "C"
