#include "app/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "app/animation_export.h"
#include "app/animation_panel.h"
#include "app/colour_menu.h"
#include "platform/application.h"
#include "platform/device_scale.h"
#include "export/image_formats.h"
#include "export/render_job.h"
#include "export/settings_name.h"
#include "app/main_window_access.h"
#include "app/main_window_layout.h"
#include "app/save_dialogs.h"
#include "app/view_panel.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "session/export_request.h"
#include "session/view_gestures.h"
#include "session/settings_store.h"
#include "app/surface_image.h"
#include "export/surface_view.h"
#include "app/system_colors.h"
#include "app/window_keys.h"

namespace sinevane {

namespace {

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

FileType SettingsFileType() { return FileTypeOf(SettingsFileDescription, SettingsFileExtension); }

// The pictures that carry their settings, which open as a settings file does.
FileType PicturesWithSettings()
{
    QStringList patterns;
    for (const ImageFormatInfo& format : ImageFormats()) {
        if (format.CarriesSettings) patterns << "*." + Latin1(format.Extension);
    }
    return {"pictures", patterns.join(' '), {}};
}

// A single settings file or picture that may carry settings, as a drop
// brings it; anything else is not taken.
std::optional<FileName> DroppedSettingsFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const FileName path = LocalFileName(data->urls().first());
    if (path.Empty()) return std::nullopt;
    const QString suffix = QFileInfo(path.Text()).suffix();
    const ImageFormatInfo* format = FormatOfName(path.Bytes());
    if (suffix.compare(Latin1(SettingsFileExtension), Qt::CaseInsensitive) != 0 &&
        !(format && format->CarriesSettings)) {
        return std::nullopt;
    }
    return path;
}

// Only ever a copy: a source told that its file was moved may delete it.
bool TakeAsCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

// Every format the export layer writes one picture in, bitmap first.
std::vector<FileType> ImageFileTypes()
{
    std::vector<FileType> types;
    for (const ImageFormatInfo& format : ImageFormats()) {
        if (!IsVideo(format)) types.push_back(FileTypeOf(format.Description, format.Extension)); // videos: the panel's
    }
    return types;
}

} // namespace

int DrawingAreaSide()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return SurfaceSize * DeviceScale(screen ? screen->devicePixelRatio() : 1.0);
}

TForm1::TForm1(Renderer& renderer, QWidget* parent)
    : CanvasWidget(parent)
    , WindowParts(FileDialog(this, "Open settings", {SettingsFileType(), PicturesWithSettings()}, false),
                  FileDialog(this, "Save settings", {SettingsFileType()}, true),
                  FileDialog(this, "Save image", ImageFileTypes(), true, PictureSaveSettings()))
    , renderer_(renderer)
{
    // A heavy figure is drawn in bands of rows on every core, to the same
    // pixels as on one, so that a playback keeps its beat; a light one, a
    // few thousand stamps of the window's pen, stays on this thread.
    renderer_.SetThreads(DefaultJobs(), 4e6);
    // Settings never replace a picture: a picture's name is refused in the dialog.
    SaveDialog1.SetRefusal([](const FileName& name) -> std::optional<QString> {
        if (const auto why = SettingsNameRefusal(name.Bytes())) return QString::fromStdString(*why);
        return std::nullopt;
    });
    BuildLayout(*this, *this);
    CreateShortcuts();
    SetUpKeyboardAndAccess(*this, *this);
    // The palette's right-click also opens the menu of colours along the curve.
    new MenuOnRightClick(VornArrayBtn1, [this](const QPoint& at) { RunHandler([&] { PaletteMenu(at); }); });
    ConnectViewGestures();
    setAcceptDrops(true);
    RunHandler([this] { FormCreate(); });
}

// The window-wide keys of the key table; the others belong to the controls.
void TForm1::CreateShortcuts()
{
    for (const WindowKey& key : WindowKeys()) {
        void (TForm1::*action)() = nullptr;
        switch (key.Action) {
        case KeyAction::Paint: action = &TForm1::paintBtnClick; break;
        case KeyAction::OpenSettings: action = &TForm1::openBtnClick; break;
        case KeyAction::SaveSettings: action = &TForm1::saveBtnClick; break;
        case KeyAction::SaveImage: action = &TForm1::saveImageBtnClick; break;
        case KeyAction::CopyImage: action = &TForm1::CopyImage; break;
        case KeyAction::Undo: action = &TForm1::Undo; break;
        case KeyAction::Redo: action = &TForm1::Redo; break;
        case KeyAction::Help: action = &TForm1::helpBtnClick; break;
        case KeyAction::Animation: action = &TForm1::OpenAnimationPanel; break;
        case KeyAction::ViewPanel: action = &TForm1::OpenViewPanel; break;
        case KeyAction::ResetView: action = &TForm1::ResetView; break;
        case KeyAction::Quit: break;
        case KeyAction::Control: continue;
        }
        QList<QKeySequence> sequences;
        for (const char* k : key.Keys) {
            if (k) sequences << QKeySequence::fromString(QString::fromLatin1(k), QKeySequence::PortableText);
        }
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(sequences);
        shortcut->setContext(Qt::WindowShortcut);
        if (action) {
            connect(shortcut, &QShortcut::activated, this,
                    [this, action] { RunHandler([this, action] { (this->*action)(); }); });
        } else {
            connect(shortcut, &QShortcut::activated, this, &QWidget::close);
        }
    }
}

// ---- The paint command ----

void TForm1::PaintFigure()
{
    msglabel->setText("busy...");
    ProcessWaitingEvents(); // shows the status line before the work starts
    Stepping.Busy = true;
    painted_ = Settings;
    RenderFigure(renderer_, Settings); // an error leaves Busy set until "clear" or "X"
    Stepping.Busy = false;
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
        sinevane::StepValue(Settings, Stepping.HeldValue, Stepping.StepUp);
    } catch (const StepError&) {
        // A value that cannot be stepped is not held: the next tick stops the
        // timer instead of raising the same error again.
        Stepping.HeldValue = 0;
        throw;
    }
    ShowValue(Stepping.HeldValue);
}

// ---- Settings files ----

// Read whole before anything is asked: a file that cannot be read or is not
// a settings file replaces nothing.
void TForm1::OpenSettingsFile(const FileName& path, ForeignFile foreign)
{
    StopPlayback();
    LetGoOfValueBoxes();
    SettingsFileContent content = ReadSettingsOrPicture(path.Bytes(), Settings);
    DrawingSettings loaded = Settings;
    if (!ApplySettingsFileContent(content, loaded)) {
        if (foreign == ForeignFile::Report) throw NotSettingsFileError(path.Bytes());
        return;
    }
    if (!SameStoredSettings(loaded, Settings) && !KeepUnsavedWork()) return;
    UserChange([this, &content] {
        RecordBuffer = content.Record;
        extension_ = std::move(content.Extension);
        ApplySettingsRecord();
    });
    // The record is loaded and painted; what could not be read is told after.
    if (content.Warning) HandleError(QString::fromUtf8(*content.Warning));
}

void TForm1::ApplySettingsRecord()
{
    // Not ours: ignored silently.
    if (!ApplySettingsFileContent({RecordBuffer, extension_, std::nullopt}, Settings)) return;
    session_.MarkSaved(Settings);
    // The palette keeps its button, also when the loaded colour is none of its own.
    ShowSettings();
    PaintFigure();
}

bool TForm1::SaveSettings()
{
    const SettingsFileContent file = SettingsFileOf(Settings, extension_);
    RecordBuffer = file.Record;
    const auto path = SaveDialog1.Execute();
    if (!path) return false;
    const DrawingSettings saving = Settings;
    const bool saved = RunSave(*path, [file, bytes = path->Bytes()](const std::atomic<bool>&) {
        SaveSettingsFile(bytes, file.Record, file.Extension);
        return true;
    });
    if (saved) session_.MarkSaved(saving);
    return saved;
}

bool TForm1::Unsaved() const { return session_.Unsaved(); }

bool TForm1::KeepUnsavedWork()
{
    if (!Unsaved()) return true;
    switch (AskToSave(this, QStringLiteral("Save the changed settings?"))) {
    case SaveChoice::Save: return SaveSettings();
    case SaveChoice::DontSave: return true;
    case SaveChoice::Cancel: return false;
    }
    return false;
}

bool TForm1::Exporting() const
{
    return (imageSave_ && saves_.Running()) || (animation_ && animation_->RunningExport());
}

// An export in hand is given up only when the user says so, and the window
// goes once it has ended.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (Exporting()) {
        // Already asked, and stopping; or the user keeps the export.
        if (closeWhenSaved_ || quitWhenStopped_ ||
            !AskToStop(this, QStringLiteral("Stop the export and quit?"), QStringLiteral("Stop and quit"))) {
            event->ignore();
            return;
        }
        // What ended while the question was open needs no waiting.
        bool waiting = false;
        if (imageSave_ && saves_.Running()) {
            closeWhenSaved_ = true; // RunSave closes once the stopped save has ended
            saves_.Cancel();
            waiting = true;
        }
        if (animation_ && animation_->RunningExport()) {
            quitWhenStopped_ = true;
            animation_->CancelExport();
            QTimer::singleShot(QuitPollMs, this, &TForm1::QuitOnceStopped);
            waiting = true;
        }
        if (waiting) {
            event->ignore();
            return;
        }
    }
    CloseUnlessSaving(event);
}

void TForm1::QuitOnceStopped()
{
    if (animation_ && animation_->RunningExport()) {
        QTimer::singleShot(QuitPollMs, this, &TForm1::QuitOnceStopped);
        return;
    }
    quitWhenStopped_ = false;
    close();
}

// A failed save is shown, and the window stays. Closed while a settings save
// runs, the window closes once the file is saved: what the user asked to save
// is not given up.
void TForm1::CloseUnlessSaving(QCloseEvent* event)
{
    if (saves_.Running()) {
        closeWhenSaved_ = true;
        event->ignore();
        return;
    }
    bool close = false;
    RunHandler([this, &close] { close = KeepUnsavedWork(); });
    if (close) event->accept();
    else event->ignore();
}

// The settings or the picture to save are the job's own copies: the window may
// paint meanwhile. A cancelled save shows nothing; a failed one keeps the
// window open however it was closed meanwhile.
bool TForm1::RunSave(const FileName& path, BackgroundJob::Work work)
{
    saves_.Wait(); // one save at a time
    std::optional<BackgroundJob::Outcome> outcome;
    saves_.Start(QStringLiteral("Saving %1\u2026").arg(QFileInfo(path.Text()).fileName()), std::move(work),
                 [&outcome](const BackgroundJob::Outcome& result) { outcome = result; });
    while (!outcome) saves_.Wait();
    if (std::exchange(closeWhenSaved_, false) && !outcome->Error) QTimer::singleShot(0, this, &QWidget::close);
    if (outcome->Error) std::rethrow_exception(outcome->Error);
    return outcome->Done;
}

void TForm1::LetGoOfValueBoxes()
{
    for (ValueBox* box : ValueBoxes()) box->LetGo();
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
    ShowViewValues();
}

// ---- The clipboard ----

// A copy of its own: the clipboard keeps it after the next figure is drawn.
QImage TForm1::DrawingAreaImage() const { return SurfaceImage(renderer_.FigureBitmap()).copy(); }

void TForm1::CopyImage() { QGuiApplication::clipboard()->setImage(DrawingAreaImage()); }

// ---- Undo and redo ----

void TForm1::UserChange(const std::function<void()>& body) { session_.Change(body); }

// Like the other controls, a choice here is one undo step and is drawn by
// the next paint. The menu does not hold up the window while it is open.
void TForm1::PaletteMenu(const QPoint& at)
{
    QMenu* menu = MakeColourMenu(Settings, this).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::triggered, this, [this](QAction* chosen) {
        const std::string choice = chosen->data().toString().toStdString();
        RunHandler([&] {
            StopPlayback();
            const DrawingSettings next = WithColourChoice(Settings, choice);
            UserChange([&] { Settings = next; });
        });
    });
    menu->popup(at);
}

void TForm1::Undo()
{
    StopPlayback();
    Restored(session_.Undo());
}

void TForm1::Redo()
{
    StopPlayback();
    Restored(session_.Redo());
}

// A held value box lets go: its repeats would otherwise go on from the
// restored value unrecorded.
void TForm1::Restored(bool changed)
{
    if (!changed) return;
    Stepping.HeldValue = 0;
    drag_.reset();
    ShowSettings();
    PaintFigure();
}

// ---- Animations ----

void TForm1::OpenAnimationPanel()
{
    if (!animation_) {
        animation_ = new AnimationPanel(*this);
        // Beside the window where the screen has room, so it covers no control.
        animation_->adjustSize();
        const QPoint beside = frameGeometry().topRight() + QPoint(8, 0);
        const QScreen* screen = this->screen();
        if (screen && screen->availableGeometry().contains(QRect(beside, animation_->frameSize()))) {
            animation_->move(beside);
        }
    }
    animation_->show();
    animation_->raise();
    animation_->activateWindow();
}

void TForm1::ShowFrame(const DrawingSettings& frame)
{
    painted_ = frame;
    RenderFigure(renderer_, frame);
    PaintBox1Paint();
}

void TForm1::UseFrame(const DrawingSettings& frame)
{
    StopPlayback();
    UserChange([this, &frame] {
        Settings = frame;
        Stepping.HeldValue = 0;
    });
    ShowSettings();
    PaintFigure();
}

void TForm1::StopPlayback()
{
    if (animation_) animation_->StopPlayback();
}

void TForm1::ShowPlayingValues(const DrawingSettings& frame, const std::vector<uint8_t>& indices)
{
    // A box no longer swept shows the settings again.
    for (auto at = playing_.begin(); at != playing_.end();) {
        if (std::find(indices.begin(), indices.end(), at->first) != indices.end()) {
            ++at;
            continue;
        }
        ValueBoxes()[at->first]->SetTextColor(at->second);
        ShowValue(at->first);
        at = playing_.erase(at);
    }
    for (const uint8_t index : indices) {
        // Index 0 is the step size's box, which no sweep varies: a swept value
        // without a box of its own shows in none.
        const auto text = ValueText(frame, index);
        if (index == StepSizeValue || !text) continue;
        ValueBox* box = ValueBoxes()[index];
        const auto shown = [index](const auto& p) { return p.first == index; };
        if (std::none_of(playing_.begin(), playing_.end(), shown)) playing_.emplace_back(index, box->TextColor());
        box->SetTextColor(colors::Blue);
        box->SetText(QString::fromStdString(*text));
    }
}

void TForm1::EndPlayingValue() { ShowPlayingValues({}, {}); }

// ---- Drag and drop ----

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedSettingsFile(event->mimeData())) TakeAsCopy(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedSettingsFile(event->mimeData())) TakeAsCopy(event);
}

// Loaded once the drop is over: the source waits for its answer, and a
// question or an error box would keep it waiting.
void TForm1::dropEvent(QDropEvent* event)
{
    const auto path = DroppedSettingsFile(event->mimeData());
    if (!path || !TakeAsCopy(event)) return;
    QTimer::singleShot(0, this, [this, path = *path] {
        RunHandler([this, &path] { OpenSettingsFile(path, ForeignFile::Report); });
    });
}

QFont TForm1::ValueBoxFont() const { return StaticText1->font(); }

// ---- The view ----

void TForm1::ConnectViewGestures()
{
    PaintBox1->OnMouseDown = [this](Qt::MouseButton button, QPoint at) { PaintBox1MouseDown(button, at); };
    PaintBox1->OnMouseMove = [this](QPoint at) { PaintBox1MouseMove(at); };
    PaintBox1->OnMouseUp = [this](Qt::MouseButton, QPoint) { PaintBox1MouseUp(); };
    PaintBox1->OnWheel = [this](QPoint angle) { PaintBox1Wheel(angle); };
}

void TForm1::OpenViewPanel()
{
    if (!view_) {
        view_ = new ViewPanel(*this);
        // Beside the window where the screen has room, below the animation panel's place.
        view_->adjustSize();
        const QPoint beside = frameGeometry().topRight() + QPoint(8, frameGeometry().height() / 2);
        const QScreen* screen = this->screen();
        if (screen && screen->availableGeometry().contains(QRect(beside, view_->frameSize()))) view_->move(beside);
    }
    view_->ShowView();
    view_->show();
    view_->raise();
    view_->activateWindow();
}

void TForm1::ShowViewValues()
{
    if (view_) view_->ShowView();
}

void TForm1::DrawNow()
{
    Stepping.Busy = true;
    painted_ = Settings;
    RenderFigure(renderer_, Settings); // an error leaves Busy set, as a paint's does
    Stepping.Busy = false;
    PaintBox1Paint();
}

void TForm1::ChangeView(const FigureView& view)
{
    StopPlayback();
    if (Stepping.Busy) return;
    UserChange([this, &view] { Settings.View = view; });
    ShowViewValues();
    PaintFigure();
}

void TForm1::ResetView() { ChangeView(DefaultView()); }

void TForm1::PaintBox1MouseDown(Qt::MouseButton button, QPoint at)
{
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    StopPlayback();
    if (Stepping.Busy || drag_) return;
    History.Begin(Settings);
    const bool roll = button == Qt::RightButton || PaintBox1->EventModifiers().testFlag(Qt::ShiftModifier);
    drag_ = ViewDrag{at, Settings.View, roll};
}

void TForm1::PaintBox1MouseMove(QPoint at)
{
    if (!drag_ || Stepping.Busy) return;
    const QPoint moved = at - drag_->From;
    const FigureView view = DraggedView(drag_->Start, moved.x(), moved.y(), drag_->Roll);
    if (view == Settings.View) return;
    Settings.View = view;
    DrawNow();
    ShowViewValues();
}

void TForm1::PaintBox1MouseUp()
{
    if (!drag_) return;
    drag_.reset();
    History.End(Settings);
}

void TForm1::PaintBox1Wheel(QPoint angle)
{
    constexpr int Notch = 120;
    wheel_ += angle.y();
    const int notches = wheel_ / Notch;
    if (notches == 0) return;
    wheel_ -= notches * Notch;
    StopPlayback();
    if (Stepping.Busy || drag_) return;
    const int step = notches > 0 ? 1 : -1;
    const FigureView before = Settings.View;
    for (int i = 0; i != notches; i += step) {
        UserChange([this, step] { Settings.View = ZoomedView(Settings.View, step); });
    }
    if (Settings.View == before) return; // at the end of the zoom's range
    DrawNow();
    ShowViewValues();
}

} // namespace sinevane
