// The window's event handlers, in the order main_window.h lists them.
// Components that share a handler tell themselves apart by their tag.
#include "app/main_window.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QUrl>

#include <stdexcept>
#include <string>

#include "app/addresses.h"
#include "platform/application.h"
#include "app/drawing_save.h"
#include "app/artwork/help_location.h"
#include "export/image_output.h"
#include "export/mesh_output.h"
#include "export/render_job.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "app/surface_image.h"
#include "export/surface_view.h"
#include "app/system_colors.h"
#include "core/value_entry.h"
#include "session/export_request.h"

namespace sinevane {

namespace {

// The help page ships beside the program; without it there is nothing to open.
QString HelpAddress()
{
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    const std::string page = HelpPagePath(dir);
    if (page.empty()) {
        throw std::runtime_error("The help page was not found: it belongs in " + dir + "/" + InstalledHelpPage);
    }
    return QUrl::fromLocalFile(QString::fromStdString(page)).toString();
}

// Without a home page set for the build, the help page says who made the program.
QString LogoAddress()
{
    if (*HomePageAddress) return QString::fromUtf8(HomePageAddress);
    return HelpAddress() + QStringLiteral("#about");
}

} // namespace

void TForm1::FormCreate()
{
    // Value texts use "." whatever the locale: the formatter never consults it.
    Settings.StepSize = StepSizes[Settings.StepIndex];
    for (uint8_t i = 0; i <= StepCountValue; ++i) ShowValue(i);
    Settings.PenColor = Palette[0];
    VornArrayBtn1->PressBtn(0);
    VornArrayBtn1->SetShowHint(true);
    renderer_.ClearFigure();
    session_.MarkSaved(Settings); // nothing to save yet
}

void TForm1::FormPaint()
{
    DrawFrame(PaintBox1, colors::Black, colors::Gray);
    ShowPenFrames();
    for (uint8_t n = 1; n <= 4; ++n) {
        HoverTool = n;
        UnhighlightTool();
    }
}

void TForm1::FormMouseMove() { UnhighlightTool(); }

// The drawing area reads the surface in place: the paint event's blit to the
// screen is the one copy it makes.
void TForm1::PaintBox1Paint() { PaintBox1->Canvas().ShowImage(SurfaceImage(renderer_.FigureBitmap())); }

void TForm1::StaticText1MouseDown(ValueBox* box, Qt::MouseButton button)
{
    StopPlayback();
    if (Stepping.Busy) return;
    History.Begin(Settings); // one step however long the box is held
    Stepping.HeldValue = box->Tag();
    Stepping.StepUp = button == Qt::LeftButton;
    StepValue();
    PaintFigure();
    Timer1->setInterval(FirstRepeatMs);
    Timer1->start();
}

void TForm1::StaticText1MouseUp()
{
    Stepping.HeldValue = 0;
    History.End(Settings);
}

// The held box repeats, quicker at every tick down to the fastest. The step-size
// box shares value index 0 with "nothing held", so it steps once per press.
// A box whose press has lost the mouse since the last tick lets go first.
void TForm1::Timer1Timer()
{
    if (Stepping.Busy) return;
    for (ValueBox* box : ValueBoxes()) box->CheckHold();
    if (Stepping.HeldValue == 0) {
        Timer1->stop();
        return;
    }
    StepValue();
    if (Timer1->interval() > FastestRepeatMs) {
        Timer1->setInterval(Timer1->interval() - RepeatSpeedUpMs); // restarts the count
    }
    PaintFigure();
}

// A typed value is one change, painted at once, as a click is. After a
// figure failed, the window takes no value until it is cleared; a typed one is
// refused aloud rather than lost, and the editor keeps it.
void TForm1::StaticText1Edited(ValueBox* box, const QString& text)
{
    StopPlayback();
    if (Stepping.Busy) {
        throw std::runtime_error("The last figure could not be drawn, so no value is taken until the window is "
                                 "cleared: press \"clear\" and type the value again, or \"X\" to set the "
                                 "coefficients back to 0.");
    }
    UserChange([this, box, &text] {
        EnterValue(Settings, box->Tag(), text.toStdString());
        ShowValue(box->Tag());
    });
    PaintFigure();
}

void TForm1::SpeedButton1Click()
{
    StopPlayback();
    Stepping.Busy = false;
    UserChange([this] {
        ResetValues(Settings);
        for (uint8_t i = 0; i <= 4; ++i) ShowValue(i);
    });
}

void TForm1::radiobutton1MouseDown(RadioButton* radio)
{
    StopPlayback();
    UserChange([this, radio] {
        Settings.FigureType = radio->Tag();
        for (RadioButton* other : RadioButtons()) {
            if (other->Tag() != Settings.FigureType) other->setChecked(false);
        }
    });
}

// Built at the preview's device scale, so that it shows pixel for pixel.
void TForm1::PaintBox2Paint(CanvasWidget* preview)
{
    auto& canvas = preview->Canvas();
    canvas.DrawImage(0, 0, PenImage(Pen(preview->Tag(), Settings.PenColor, canvas.Scale())));
}

void TForm1::PaintBox2MouseDown(CanvasWidget* preview)
{
    StopPlayback();
    UserChange([this, preview] {
        Settings.PenShape = preview->Tag();
        ShowPenFrames();
    });
}

void TForm1::VornArrayBtn1BtnPaint(uint8_t BtnNr)
{
    const TRect r = VornArrayBtn1->BtnRect(BtnNr);
    auto& canvas = VornArrayBtn1->Canvas();
    canvas.SetBrushColor(FromColorRef(SwapRB(Palette[BtnNr])));
    canvas.FillRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
}

void TForm1::VornArrayBtn1BtnChange(uint8_t BtnNr)
{
    StopPlayback();
    UserChange([this, BtnNr] {
        Settings.PaletteIndex = BtnNr;
        Settings.PenColor = Palette[BtnNr];
        for (CanvasWidget* preview : PenPreviews()) preview->Invalidate();
    });
}

void TForm1::clearBtnClick()
{
    StopPlayback();
    Stepping.Busy = false;
    painted_.reset();
    renderer_.ClearFigure();
    PaintBox1->Invalidate();
}

void TForm1::paintBtnClick()
{
    StopPlayback();
    if (!Stepping.Busy) PaintFigure();
}

// Set from code, a box reads back the value the settings already hold: no step.
void TForm1::smoothboxClick()
{
    StopPlayback();
    UserChange([this] { Settings.Smooth = smoothbox->isChecked(); });
}

void TForm1::gridboxClick()
{
    StopPlayback();
    UserChange([this] { Settings.Grid = gridbox->isChecked(); });
}

void TForm1::openBtnClick()
{
    UnhighlightTool();
    const auto path = OpenDialog1.Execute();
    if (!path) return;
    OpenSettingsFile(*path, ForeignFile::Ignore);
}

void TForm1::saveBtnClick()
{
    UnhighlightTool();
    SaveSettings();
}

void TForm1::saveImageBtnClick()
{
    UnhighlightTool();
    const auto path = SaveDialog2.Execute();
    if (!path) return;
    const QScopedValueRollback<bool> exporting(imageSave_, true);
    // A mesh is the figure shown as a solid; size and transparency are a picture's.
    if (const ImageFormatInfo* format = FormatOfName(path->Bytes()); format && IsMesh(*format)) {
        RunSave(*path, [painted = painted_, bytes = path->Bytes()](const std::atomic<bool>& stop) {
            return SaveFigureMesh(PaintedFigure(painted, bytes), bytes, DefaultMeshSize, &stop);
        });
        return;
    }
    const int size = SaveDialog2.Setting(ImageSizeSetting);
    const Background background = SaveDialog2.Setting(TransparentSetting) ? Background::Transparent : Background::Opaque;
    // Asked as the animation panel asks it, refused with the same words.
    if (const ImageFormatInfo* format = FormatOfName(path->Bytes())) {
        CheckTransparency(*format, background, path->Bytes(), SaveDialogWords);
    }
    if (NamesDrawing(path->Bytes())) {
        RunSave(*path, [painted = painted_, size, background, bytes = path->Bytes()](const std::atomic<bool>& stop) {
            return SaveDrawing(painted, size, background, bytes, &stop);
        });
        return;
    }
    // The figure shown, drawn again by a renderer of the save's own at the
    // size asked for, on every core: the window's surface may change meanwhile.
    RunSave(*path, [painted = painted_, size, background, bytes = path->Bytes()](const std::atomic<bool>& stop) {
        const std::unique_ptr<Renderer> renderer = MakeRenderer(size, DefaultJobs());
        if (painted) RenderFigure(*renderer, *painted, &stop); // stopped, it throws
        else renderer->ClearFigure();
        // The format by the name.
        return SaveImage(painted ? SurfaceView(*renderer, background, *painted) : SurfaceView(*renderer, background),
                         bytes, &stop);
    });
}

void TForm1::helpBtnClick()
{
    UnhighlightTool();
    OpenUrl(HelpAddress());
}

void TForm1::vorndataBtnClick() { OpenUrl(LogoAddress()); }

void TForm1::openBtnMouseMove(PictureWidget* image)
{
    if (HoverTool != image->Tag()) HighlightTool(image->Tag());
}

} // namespace sinevane
