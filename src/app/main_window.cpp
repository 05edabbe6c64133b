#include "main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include "application.h"
#include "main_window_layout.h"
#include "render_figure.h"
#include "renderer.h"
#include "surface_image.h"
#include "system_colors.h"

namespace sinevane {

namespace {

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

FileType SettingsFileType()
{
    const QString extension = Latin1(SettingsFileExtension);
    return {Latin1(SettingsFileDescription), "*." + extension, extension};
}

// A single settings file, as a drop brings it; anything else is not taken.
std::optional<QString> DroppedSettingsFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(Latin1(SettingsFileExtension), Qt::CaseInsensitive) != 0) return std::nullopt;
    return path;
}

} // namespace

TForm1::TForm1(Renderer& renderer, QWidget* parent)
    : CanvasWidget(parent)
    , OpenDialog1(this, "Open settings", {SettingsFileType()}, false)
    , SaveDialog1(this, "Save settings", {SettingsFileType()}, true)
    , SaveDialog2(this, "Save image", {{"bitmap", "*.bmp", "bmp"}, {"PNG image", "*.png", "png"}}, true)
    , renderer_(renderer)
{
    BuildLayout(*this);
    CreateShortcuts();
    setAcceptDrops(true);
    RunHandler([this] { FormCreate(); });
}

// Window-wide keys; a toolbar image's hint names its key.
void TForm1::CreateShortcuts()
{
    const struct {
        QList<QKeySequence> Keys;
        void (TForm1::*Action)();
        PictureWidget* Image;
    } shortcuts[] = {
        {{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, &TForm1::paintBtnClick, nullptr},
        {{QKeySequence(Qt::CTRL | Qt::Key_O)}, &TForm1::openBtnClick, openBtn},
        {{QKeySequence(Qt::CTRL | Qt::Key_S)}, &TForm1::saveBtnClick, saveBtn},
        {{QKeySequence(Qt::CTRL | Qt::Key_E)}, &TForm1::saveImageBtnClick, saveImageBtn},
        {{QKeySequence(Qt::CTRL | Qt::Key_C)}, &TForm1::CopyImage, nullptr},
        {{QKeySequence(Qt::CTRL | Qt::Key_Z)}, &TForm1::Undo, nullptr},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, &TForm1::Redo, nullptr},
        {{QKeySequence(Qt::Key_F1)}, &TForm1::helpBtnClick, helpBtn},
        {{QKeySequence(Qt::CTRL | Qt::Key_Q)}, nullptr, nullptr},
    };
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(s.Keys);
        shortcut->setContext(Qt::WindowShortcut);
        if (s.Action) {
            connect(shortcut, &QShortcut::activated, this,
                    [this, action = s.Action] { RunHandler([this, action] { (this->*action)(); }); });
        } else {
            connect(shortcut, &QShortcut::activated, this, &QWidget::close);
        }
        if (s.Image) {
            s.Image->setToolTip(QStringLiteral("%1 (%2)").arg(s.Image->toolTip(),
                                                              s.Keys.front().toString(QKeySequence::NativeText)));
        }
    }
}

// ---- The paint command ----

void TForm1::PaintFigure()
{
    msglabel->setText("busy...");
    ProcessWaitingEvents(); // shows the status line before the work starts
    Settings.Busy = true;
    RenderFigure(renderer_, Settings); // an error leaves Busy set until "clear" or "X"
    Settings.Busy = false;
    PaintBox1Paint();
    msglabel->setText("done");
}

// ---- Frames and the toolbar's hover frame ----

// Two nested rings just outside the control; each line covers its start and
// stops one pixel short of its end.
void TForm1::DrawFrame(QWidget* control, const QColor& c1, const QColor& c2)
{
    const QRect g(control->mapTo(this, QPoint(0, 0)), control->size());
    auto& canvas = Canvas();
    canvas.SetPenWidth(1);
    for (int i = 0; i <= 1; ++i) {
        const int left = g.left() - 2 + i, top = g.top() - 2 + i;
        const int right = g.left() + g.width() + 1 - i, bottom = g.top() + g.height() + 1 - i;
        canvas.SetPenColor(c1);
        canvas.MoveTo(right, top);
        canvas.LineTo(left, top);
        canvas.LineTo(left, bottom);
        canvas.SetPenColor(c2);
        canvas.LineTo(right, bottom);
        canvas.LineTo(right, top);
    }
}

void TForm1::ShowPenFrames()
{
    for (CanvasWidget* preview : PenPreviews()) {
        if (preview->Tag() == Settings.PenShape) DrawFrame(preview, colors::Black, colors::Blue);
        else DrawFrame(preview, colors::Silver, colors::Silver);
    }
}

PictureWidget* TForm1::ToolImage(uint8_t n) const
{
    switch (n) {
    case 1: return openBtn;
    case 2: return saveBtn;
    case 3: return saveImageBtn;
    case 4: return helpBtn;
    default: return nullptr;
    }
}

void TForm1::UnhighlightTool()
{
    if (HoverTool == 0) return;
    DrawFrame(ToolImage(HoverTool), colors::Silver, colors::Silver);
    HoverTool = 0;
}

void TForm1::HighlightTool(uint8_t n)
{
    if (HoverTool != 0) UnhighlightTool();
    HoverTool = n;
    DrawFrame(ToolImage(n), colors::Black, colors::Blue);
}

// ---- Values ----

void TForm1::ShowValue(uint8_t index)
{
    if (const auto text = ValueText(Settings, index)) ValueBoxes()[index]->SetText(QString::fromStdString(*text));
}

void TForm1::StepValue()
{
    try {
        sinevane::StepValue(Settings);
    } catch (const StepError&) {
        // A value that cannot be stepped is not held: the next tick stops the
        // timer instead of raising the same error again.
        Settings.HeldValue = 0;
        throw;
    }
    ShowValue(Settings.HeldValue);
}

// ---- Settings files ----

void TForm1::OpenSettingsFile(const QString& path)
{
    UserChange([this, &path] {
        RecordBuffer = LoadSettingsFile(path.toStdString());
        ApplySettingsRecord();
    });
}

void TForm1::ApplySettingsRecord()
{
    if (!sinevane::ApplySettingsRecord(RecordBuffer, Settings)) return; // not ours: ignored silently
    // The palette keeps its button, also when the loaded colour is none of its own.
    ShowSettings();
    PaintFigure();
}

void TForm1::ShowSettings()
{
    for (uint8_t i = 0; i <= StepCountValue; ++i) ShowValue(i);
    VornArrayBtn1->PressBtn(Settings.PaletteIndex);
    smoothbox->setChecked(Settings.Smooth);
    gridbox->setChecked(Settings.Grid);
    for (RadioButton* radio : RadioButtons()) radio->setChecked(radio->Tag() == Settings.FigureType);
    for (CanvasWidget* preview : PenPreviews()) preview->Invalidate();
    ShowPenFrames();
}

// ---- The clipboard ----

// A copy of its own: the clipboard keeps it after the next figure is drawn.
QImage TForm1::DrawingAreaImage() const { return SurfaceImage(renderer_.FigureBitmap()).copy(); }

void TForm1::CopyImage() { QGuiApplication::clipboard()->setImage(DrawingAreaImage()); }

// ---- Undo and redo ----

void TForm1::UserChange(const std::function<void()>& body)
{
    const DrawingSettings before = Settings;
    try {
        body();
    } catch (...) {
        History.Record(before, Settings); // what changed before the error stays undoable
        throw;
    }
    History.Record(before, Settings);
}

void TForm1::Undo() { Restore(History.Undo(Settings)); }

void TForm1::Redo() { Restore(History.Redo(Settings)); }

// Shown and painted as a loaded file is. A held value box lets go: its
// repeats would otherwise go on from the restored value unrecorded.
void TForm1::Restore(const std::optional<DrawingSettings>& settings)
{
    if (!settings) return;
    Settings = *settings;
    Settings.HeldValue = 0;
    ShowSettings();
    PaintFigure();
}

// ---- Drag and drop ----

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedSettingsFile(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const auto path = DroppedSettingsFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    RunHandler([this, &path] { OpenSettingsFile(*path); });
}

} // namespace sinevane
