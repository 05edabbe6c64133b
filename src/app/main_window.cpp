#include "main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include <stdexcept>

#include "addresses.h"
#include "application.h"
#include "artwork.h"
#include "help_location.h"
#include "render_figure.h"
#include "renderer.h"
#include "surface_image.h"
#include "system_colors.h"

namespace sinevane {

namespace {

const char* const TagProperty = "tag";

int Tag(const QObject* component) { return component->property(TagProperty).toInt(); }

// Full hinting rounds every glyph advance to whole pixels, which gives the
// labels the widths the layout is measured in.
QFont Arial(int pixels, bool bold = false)
{
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont CourierNewBold()
{
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void SetTextColor(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

QLabel* MakeLabel(QWidget* parent, int left, int top, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Labels size themselves to their text.
    const QFontMetrics metrics(font);
    label->setGeometry(left, top, metrics.horizontalAdvance(text), metrics.height() + 1);
    return label;
}

QFrame* MakePanel(QWidget* parent, int left, int top)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(left, top, 169, 105);
    return panel;
}

QPushButton* MakeSpeedButton(QWidget* parent, QRect geometry, const QString& text, const QFont& font,
                             const QColor& colour)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    SetTextColor(button, colour);
    return button;
}

PictureWidget* MakeImage(QWidget* parent, int left, int top, const QImage& picture, const QString& hint, int tag)
{
    auto* image = new PictureWidget(parent);
    image->SetPicture(picture);
    image->move(left, top);
    image->setToolTip(hint);
    image->setCursor(Qt::PointingHandCursor);
    image->setProperty(TagProperty, tag);
    return image;
}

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

} // namespace

TForm1::TForm1(Renderer& renderer, QWidget* parent)
    : CanvasWidget(parent)
    , OpenDialog1(this, "Open settings", {SettingsFileType()}, false)
    , SaveDialog1(this, "Save settings", {SettingsFileType()}, true)
    , SaveDialog2(this, "Save image", {{"bitmap", "*.bmp", "bmp"}, {"PNG image", "*.png", "png"}}, true)
    , renderer_(renderer)
{
    setWindowTitle("3D Sinevane figures");
    setFixedSize(1007, 883);
    SetColor(colors::ButtonFace);
    QPalette p = palette();
    p.setColor(QPalette::Window, colors::ButtonFace);
    p.setColor(QPalette::Button, colors::ButtonFace);
    p.setColor(QPalette::WindowText, colors::WindowText);
    setPalette(p);
    setFont(Arial(16));

    CreateComponents();
    ConnectHandlers();
    CreateShortcuts();
    setAcceptDrops(true);
    RunHandler([this] { FormCreate(); });
}

void TForm1::CreateComponents()
{
    PaintBox1 = new CanvasWidget(this);
    PaintBox1->setGeometry(8, 72, 800, 800);

    const QFont normal = Arial(16);
    const QFont bold = Arial(16, true);

    // One raised panel per figure: its selector and its three equations.
    struct FigurePanel {
        QFrame*& panel;
        int top;
        RadioButton*& radio;
        int radioWidth;
        std::array<QLabel**, 3> labels;
        std::array<const char*, 3> equations;
    };
    const FigurePanel figures[] = {
        {Panel2, 72, radiobutton1, 81, {&Label1, &Label2, &Label3}, {"x = cos(at)", "y = sin(bt)", "z = sin(ct) "}},
        {Panel1, 184, RadioButton2, 81, {&Label9, &Label10, &Label11},
         {"x = (cos(at)+cos(bt))/2", "y = (sin(at)+sin(ct))/2", "z = sin(dt)"}},
        {Panel3, 296, RadioButton3, 73, {&Label15, &Label16, &Label17},
         {"x= sin(at)*(1+cos(bt))/2", "y= sin(at)*(1+sin(ct))/2", "z= sin(dt)"}},
    };
    int tag = 1;
    for (const FigurePanel& f : figures) {
        f.panel = MakePanel(this, 824, f.top);
        f.radio = new RadioButton("select", f.panel);
        f.radio->setGeometry(8, 8, f.radioWidth, 17);
        f.radio->setProperty(TagProperty, tag++);
        f.radio->setFocusPolicy(Qt::NoFocus);
        for (int i = 0; i < 3; ++i) *f.labels[i] = MakeLabel(f.panel, 8, 32 + 24 * i, f.equations[i], normal);
    }
    radiobutton1->setChecked(true);

    Label12 = MakeLabel(this, 824, 416, "color", normal);
    Label4 = MakeLabel(this, 960, 416, "+/- ", bold);

    VornArrayBtn1 = new TVornArrayBtn(this);
    VornArrayBtn1->move(832, 440);
    VornArrayBtn1->SetRows(7);
    VornArrayBtn1->SetColumns(1);
    VornArrayBtn1->SetBtnWidth(22);
    VornArrayBtn1->SetBtnHeight(22);
    VornArrayBtn1->SetBtnSpacing(1);
    VornArrayBtn1->SetBorder(0);
    VornArrayBtn1->SetBtnShape(bs3D);
    VornArrayBtn1->SetBtnEdge(2);
    VornArrayBtn1->SetHint("color selection");

    Label5 = MakeLabel(this, 880, 480, "a", bold);
    Label6 = MakeLabel(this, 880, 512, "b", bold);
    Label7 = MakeLabel(this, 880, 544, "c", bold);
    Label8 = MakeLabel(this, 880, 576, "d", bold);
    Label13 = MakeLabel(this, 848, 616, "steps", normal);

    const int valueTops[] = {440, 480, 512, 544, 576, 616};
    for (int i = 0; i < 6; ++i) {
        auto* box = new ValueBox(this);
        box->setGeometry(896, valueTops[i], 94, 25);
        box->setFont(CourierNewBold());
        box->SetColor(colors::InactiveCaption);
        box->SetTextColor(i == 2 || i == 4 || i == 5 ? colors::WindowText : colors::Black);
        box->setCursor(Qt::PointingHandCursor);
        box->setProperty(TagProperty, i);
        (i == 0 ? StaticText1 : i == 1 ? StaticText2 : i == 2 ? StaticText3 : i == 3 ? StaticText4
         : i == 4 ? StaticText5 : StaticText6) = box;
    }

    SpeedButton1 = MakeSpeedButton(this, {960, 648, 23, 22}, "X", Arial(27, true), colors::Red);
    Label14 = MakeLabel(this, 832, 664, "pen", normal);

    const int previewLefts[] = {832, 872, 912, 952};
    for (int i = 0; i < 4; ++i) {
        auto* preview = new CanvasWidget(this);
        preview->setGeometry(previewLefts[i], 688, 31, 31);
        preview->setCursor(Qt::PointingHandCursor);
        preview->setProperty(TagProperty, i + 1);
        (i == 0 ? PaintBox2 : i == 1 ? PaintBox3 : i == 2 ? PaintBox4 : PaintBox5) = preview;
    }

    smoothbox = new CheckBox("smooth", this);
    smoothbox->setGeometry(832, 736, 81, 17);
    gridbox = new CheckBox("grid", this);
    gridbox->setGeometry(832, 760, 65, 17);
    for (CheckBox* box : {smoothbox, gridbox}) box->setFocusPolicy(Qt::NoFocus);

    paintBtn = MakeSpeedButton(this, {824, 792, 57, 22}, "paint", bold, colors::Green);
    clearBtn = MakeSpeedButton(this, {928, 792, 57, 22}, "clear", bold, colors::Red);

    msglabel = new QLabel(this);
    msglabel->setGeometry(824, 848, 169, 18); // fixed: the text never resizes it
    msglabel->setFont(bold);
    SetTextColor(msglabel, colors::Black);

    openBtn = MakeImage(this, 8, 8, OpenFolderPicture(), "open settings", 1);
    saveBtn = MakeImage(this, 72, 8, SaveSettingsPicture(), "save settings", 2);
    saveImageBtn = MakeImage(this, 136, 8, SaveImagePicture(), "save image", 3);
    helpBtn = MakeImage(this, 200, 8, HelpPicture(), "help", 4);
    vorndataBtn = MakeImage(this, 856, 8, LogoPicture(), "visit website", 0);
    Label18 = MakeLabel(this, 960, 48, "v1.1", Arial(12));

    Timer1 = new QTimer(this);

    for (QWidget* child : findChildren<QWidget*>()) {
        // Controls take the mouse moves over them: only the bare background is the window's.
        child->setAttribute(Qt::WA_NoMousePropagation);
        // A control that paints its own background does not make the window
        // repaint (and so lose its hover frame) when, say, the status line changes.
        // The pictures stay see-through.
        if (!qobject_cast<PictureWidget*>(child)) child->setAutoFillBackground(true);
    }
}

void TForm1::ConnectHandlers()
{
    // The widgets of the platform layer already hand errors from their
    // notifications to the error handler; Qt's own signals go through RunHandler.
    OnPaint = [this] { FormPaint(); };
    OnMouseMove = [this](QPoint) { FormMouseMove(); };
    PaintBox1->OnPaint = [this] { PaintBox1Paint(); };

    for (ValueBox* box : ValueBoxes()) {
        box->OnMouseDown = [this, box](Qt::MouseButton b, QPoint) { StaticText1MouseDown(box, b); };
        box->OnMouseUp = [this](Qt::MouseButton, QPoint) { StaticText1MouseUp(); };
    }
    connect(Timer1, &QTimer::timeout, this, [this] { RunHandler([this] { Timer1Timer(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunHandler([this] { SpeedButton1Click(); }); });

    for (RadioButton* radio : RadioButtons()) {
        radio->OnMouseDown = [this, radio](Qt::MouseButton) { radiobutton1MouseDown(radio); };
    }
    for (CanvasWidget* preview : PenPreviews()) {
        preview->OnPaint = [this, preview] { PaintBox2Paint(preview); };
        preview->OnMouseDown = [this, preview](Qt::MouseButton, QPoint) { PaintBox2MouseDown(preview); };
    }

    VornArrayBtn1->onBtnPaint = [this](TVornArrayBtn*, uint8_t n, TBtnStatus) { VornArrayBtn1BtnPaint(n); };
    VornArrayBtn1->onBtnChange = [this](TVornArrayBtn*, uint8_t n, TBtnStatus, Qt::MouseButton) {
        VornArrayBtn1BtnChange(n);
    };

    // A check box's handler runs whenever its state changes, also from code.
    connect(smoothbox, &QCheckBox::toggled, this, [this] { RunHandler([this] { smoothboxClick(); }); });
    connect(gridbox, &QCheckBox::toggled, this, [this] { RunHandler([this] { gridboxClick(); }); });
    connect(paintBtn, &QPushButton::clicked, this, [this] { RunHandler([this] { paintBtnClick(); }); });
    connect(clearBtn, &QPushButton::clicked, this, [this] { RunHandler([this] { clearBtnClick(); }); });

    const std::pair<PictureWidget*, void (TForm1::*)()> clicks[] = {
        {openBtn, &TForm1::openBtnClick},         {saveBtn, &TForm1::saveBtnClick},
        {saveImageBtn, &TForm1::saveImageBtnClick}, {helpBtn, &TForm1::helpBtnClick},
        {vorndataBtn, &TForm1::vorndataBtnClick},
    };
    for (const auto& [image, handler] : clicks) {
        image->OnClick = [this, handler = handler] { (this->*handler)(); };
    }
    for (PictureWidget* image : {openBtn, saveBtn, saveImageBtn, helpBtn}) {
        image->OnMouseMove = [this, image](QPoint) { openBtnMouseMove(image); };
    }
}

// Window-wide keys; a toolbar image's hint names its key.
void TForm1::CreateShortcuts()
{
    const struct {
        QList<QKeySequence> keys;
        void (TForm1::*action)();
        PictureWidget* image;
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
        shortcut->setKeys(s.keys);
        shortcut->setContext(Qt::WindowShortcut);
        if (s.action) {
            connect(shortcut, &QShortcut::activated, this,
                    [this, action = s.action] { RunHandler([this, action] { (this->*action)(); }); });
        } else {
            connect(shortcut, &QShortcut::activated, this, &QWidget::close);
        }
        if (s.image) {
            s.image->setToolTip(QStringLiteral("%1 (%2)").arg(s.image->toolTip(),
                                                              s.keys.front().toString(QKeySequence::NativeText)));
        }
    }
}

// ---- Start-up and painting of the window ----

void TForm1::FormCreate()
{
    // Value texts use "." whatever the locale: the formatter never consults it.
    Settings.StepSize = StepSizes[Settings.StepIndex];
    for (uint8_t i = 0; i <= StepCountValue; ++i) ShowValue(i);
    Settings.PenColor = Palette[0];
    VornArrayBtn1->PressBtn(0);
    VornArrayBtn1->SetShowHint(true);
    renderer_.ClearFigure();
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
void TForm1::PaintBox1Paint() { PaintBox1->Canvas().ShowImage(SurfaceImage(renderer_.FigureBitmap)); }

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
        if (Tag(preview) == Settings.PenShape) DrawFrame(preview, colors::Black, colors::Blue);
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

void TForm1::openBtnMouseMove(PictureWidget* image)
{
    const auto tag = uint8_t(Tag(image));
    if (HoverTool != tag) HighlightTool(tag);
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

void TForm1::StaticText1MouseDown(ValueBox* box, Qt::MouseButton button)
{
    if (Settings.Busy) return;
    History.Begin(Settings); // one step however long the box is held
    Settings.HeldValue = uint8_t(Tag(box));
    Settings.StepUp = button == Qt::LeftButton;
    StepValue();
    PaintFigure();
    Timer1->setInterval(500);
    Timer1->start();
}

void TForm1::StaticText1MouseUp()
{
    Settings.HeldValue = 0;
    History.End(Settings);
}

// The held box repeats, quicker at every tick down to 300 ms. The step-size
// box shares value index 0 with "nothing held", so it steps once per press.
void TForm1::Timer1Timer()
{
    if (Settings.Busy) return;
    if (Settings.HeldValue == 0) {
        Timer1->stop();
        return;
    }
    StepValue();
    if (Timer1->interval() > 300) Timer1->setInterval(Timer1->interval() - 50); // restarts the count
    PaintFigure();
}

void TForm1::SpeedButton1Click()
{
    UserChange([this] {
        ResetValues(Settings);
        for (uint8_t i = 0; i <= 4; ++i) ShowValue(i);
    });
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

void TForm1::paintBtnClick()
{
    if (!Settings.Busy) PaintFigure();
}

void TForm1::clearBtnClick()
{
    Settings.Busy = false;
    renderer_.ClearFigure();
    PaintBox1->Invalidate();
}

// Set from code, a box reads back the value the settings already hold: no step.
void TForm1::smoothboxClick()
{
    UserChange([this] { Settings.Smooth = smoothbox->isChecked(); });
}

void TForm1::gridboxClick()
{
    UserChange([this] { Settings.Grid = gridbox->isChecked(); });
}

void TForm1::radiobutton1MouseDown(RadioButton* radio)
{
    UserChange([this, radio] {
        Settings.FigureType = uint8_t(Tag(radio));
        for (RadioButton* other : RadioButtons()) {
            if (Tag(other) != Settings.FigureType) other->setChecked(false);
        }
    });
}

// ---- Pen and palette ----

void TForm1::PaintBox2Paint(CanvasWidget* preview)
{
    renderer_.SelectPen(uint8_t(Tag(preview)), Settings.PenColor);
    preview->Canvas().DrawImage(0, 0, PenImage(renderer_));
}

void TForm1::PaintBox2MouseDown(CanvasWidget* preview)
{
    UserChange([this, preview] {
        Settings.PenShape = uint8_t(Tag(preview));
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
    UserChange([this, BtnNr] {
        Settings.PaletteIndex = BtnNr;
        Settings.PenColor = Palette[BtnNr];
        for (CanvasWidget* preview : PenPreviews()) preview->Invalidate();
    });
}

// ---- Files and links ----

void TForm1::saveBtnClick()
{
    UnhighlightTool();
    RecordBuffer = MakeSettingsRecord(Settings);
    const auto path = SaveDialog1.Execute();
    if (!path) return;
    SaveSettingsFile(path->toStdString(), RecordBuffer);
}

void TForm1::openBtnClick()
{
    UnhighlightTool();
    const auto path = OpenDialog1.Execute();
    if (!path) return;
    OpenSettingsFile(*path);
}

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
    for (RadioButton* radio : RadioButtons()) radio->setChecked(Tag(radio) == Settings.FigureType);
    for (CanvasWidget* preview : PenPreviews()) preview->Invalidate();
    ShowPenFrames();
}

void TForm1::saveImageBtnClick()
{
    UnhighlightTool();
    const auto path = SaveDialog2.Execute();
    if (!path) return;
    SaveImageFile(renderer_.FigureBitmap, path->toStdString()); // PNG or BMP by the name
}

// A copy of its own: the clipboard keeps it after the next figure is drawn.
QImage TForm1::DrawingAreaImage() const { return SurfaceImage(renderer_.FigureBitmap).copy(); }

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

void TForm1::helpBtnClick()
{
    UnhighlightTool();
    OpenUrl(HelpAddress());
}

void TForm1::vorndataBtnClick() { OpenUrl(HomePageAddress); }

} // namespace sinevane
