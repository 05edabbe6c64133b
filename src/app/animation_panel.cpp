#include "app/animation_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <limits>

#include "app/animation_export.h"
#include "platform/application.h"
#include "core/file_io.h"
#include "export/image_formats.h"
#include "app/main_window.h"
#include "app/save_dialogs.h"
#include "export/render_command.h"
#include "session/export_request.h"
#include "app/system_colors.h"
#include "platform/value_box.h"
#include "core/value_entry.h"
#include "core/value_readers.h"

namespace sinevane {

namespace {

using namespace std::chrono_literals;

constexpr int StartSteps = 20; // "to" starts this many steps above "from"
constexpr auto TickTolerance = 1ms; // a tick this early still shows its frame
constexpr const char* DefaultExportName = "animation.webp";
// The export's render threads yield to the window's own.
constexpr int ExportNiceness = 10;

QLabel* Message(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colors::Red);
    label->setPalette(p);
    return label;
}

std::vector<FileType> ExportTypes()
{
    return {FileTypeOf("animated WebP", "webp"), FileTypeOf("GIF animation", "gif"), FileTypeOf("PNG frames", "png"),
            FileTypeOf("BMP frames", "bmp")};
}

} // namespace

AnimationPanel::AnimationPanel(TForm1& form)
    : QWidget(&form, Qt::Tool)
    , ExportDialog(this, "Export animation", ExportTypes(), true, PictureSaveSettings())
    , form_(form)
{
    setWindowTitle(QStringLiteral("Animation"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    const auto addRow = [&](const char* label, QWidget* field, QWidget* message = nullptr) {
        auto* text = new QLabel(QString::fromLatin1(label), this);
        text->setBuddy(field);
        grid->addWidget(text, row, 0);
        grid->addWidget(field, row, 1);
        if (message) grid->addWidget(message, row, 2);
        ++row;
    };

    Value = new QComboBox(this);
    for (const SettingRow* swept : SweepableRows()) Value->addItem(QString::fromStdString(swept->Name));
    addRow("value", Value);

    for (ValueBox** box : {&From, &To}) {
        *box = new ValueBox(this);
        (*box)->SetColor(colors::InactiveCaption);
        (*box)->SetTextColor(colors::Black);
        (*box)->setFont(form.ValueBoxFont());
        (*box)->setMinimumSize(94, 25);
        (*box)->setFocusPolicy(Qt::TabFocus);
        (*box)->setCursor(Qt::PointingHandCursor);
        double* value = box == &From ? &from_ : &to_;
        (*box)->OnMouseDown = [this, value](Qt::MouseButton button, QPoint) {
            held_ = value;
            heldUp_ = button == Qt::LeftButton;
            StepField(*value, heldUp_);
            HoldTimer->start(FirstRepeatMs); // the beat of the window's own boxes
        };
        (*box)->OnMouseUp = [this](Qt::MouseButton, QPoint) { held_ = nullptr; };
        (*box)->OnEditStart = [value] { return QString::fromStdString(RealText(*value)); };
        (*box)->OnEdited = [this, value](const QString& text) { EditField(*value, text); };
    }
    From->setAccessibleName(QStringLiteral("from"));
    To->setAccessibleName(QStringLiteral("to"));
    FromMessage = Message(this);
    ToMessage = Message(this);
    addRow("from", From, FromMessage);
    addRow("to", To, ToMessage);

    Frames = new QSpinBox(this);
    Frames->setRange(0, 99'999'999); // out of range is said beside it, not refused
    Frames->setValue(DefaultFrames);
    FramesMessage = Message(this);
    addRow("frames", Frames, FramesMessage);
    Fps = new QSpinBox(this);
    Fps->setRange(0, 9'999);
    Fps->setValue(DefaultFps);
    FpsMessage = Message(this);
    addRow("frames a second", Fps, FpsMessage);

    auto* modes = new QWidget(this);
    auto* modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    Loop = new QRadioButton(QStringLiteral("loop"), modes);
    Bounce = new QRadioButton(QStringLiteral("bounce"), modes);
    Loop->setChecked(true);
    modesLayout->addWidget(Loop);
    modesLayout->addWidget(Bounce);
    grid->addWidget(modes, row++, 1, 1, 2);

    PlayButton = new QPushButton(QStringLiteral("play"), this);
    FrameSlider = new QSlider(Qt::Horizontal, this);
    FrameLabel = new QLabel(this);
    FrameSlider->setAccessibleName(QStringLiteral("frame"));
    grid->addWidget(PlayButton, row, 0);
    grid->addWidget(FrameSlider, row, 1);
    grid->addWidget(FrameLabel, row++, 2);

    auto* actions = new QWidget(this);
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    UseFrameButton = new QPushButton(QStringLiteral("use this frame"), actions);
    ExportButton = new QPushButton(QStringLiteral("export..."), actions);
    CopyButton = new QPushButton(QStringLiteral("copy as command line"), actions);
    for (QPushButton* button : {UseFrameButton, ExportButton, CopyButton}) actionsLayout->addWidget(button);
    grid->addWidget(actions, row++, 0, 1, 3);

    Progress = new QProgressBar(this);
    ProgressLabel = new QLabel(this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(Progress, row, 0, 1, 2);
    grid->addWidget(CancelButton, row++, 2);
    grid->addWidget(ProgressLabel, row++, 0, 1, 3);
    for (QWidget* w : std::initializer_list<QWidget*>{Progress, ProgressLabel, CancelButton}) w->hide();

    HoldTimer = new QTimer(this);
    HoldTimer->setTimerType(Qt::PreciseTimer);
    connect(HoldTimer, &QTimer::timeout, this, [this] { RunHandler([this] { RepeatHeldField(); }); });
    PlayTimer = new QTimer(this);
    PlayTimer->setTimerType(Qt::PreciseTimer);
    PlayTimer->setSingleShot(true);

    const auto handle = [](auto body) { return [body] { RunHandler(body); }; };
    connect(PlayTimer, &QTimer::timeout, this, handle([this] { Tick(); }));
    connect(Value, &QComboBox::currentIndexChanged, this, handle([this] {
                StopPlayback();
                ResetRange();
            }));
    connect(Frames, &QSpinBox::valueChanged, this, handle([this] { Check(); }));
    connect(Fps, &QSpinBox::valueChanged, this, handle([this] {
                if (!GifTooFast(ImageFormat::Gif, Fps->value())) gifTooFast_ = false;
                if (playing_) Play(); // the new rate from the frame shown
                Check();
            }));
    connect(Bounce, &QRadioButton::toggled, this, handle([this] {
                if (playing_) Play();
            }));
    connect(PlayButton, &QPushButton::clicked, this, handle([this] { playing_ ? Pause() : Play(); }));
    connect(FrameSlider, &QSlider::valueChanged, this, handle([this] {
                if (settingSlider_) return;
                ShowFrame(FrameSlider->value());
                if (playing_) Play(); // on from the frame scrubbed to
            }));
    connect(UseFrameButton, &QPushButton::clicked, this, handle([this] { UseThisFrame(); }));
    connect(ExportButton, &QPushButton::clicked, this, handle([this] { Export(); }));
    connect(CopyButton, &QPushButton::clicked, this, handle([this] { CopyCommandLine(); }));
    connect(CancelButton, &QPushButton::clicked, this, handle([this] { CancelExport(); }));
    ResetRange();
}

AnimationPanel::~AnimationPanel() = default;

SweptSetting AnimationPanel::Swept() const
{
    const std::vector<const SettingRow*> rows = SweepableRows();
    return rows[std::size_t(std::clamp(Value->currentIndex(), 0, int(rows.size()) - 1))]->Id;
}

bool AnimationPanel::SweepsWholeNumbers() const { return Row(Swept()).Kind != SettingKind::Real; }

void AnimationPanel::ResetRange()
{
    const SettingRow& row = Row(Swept());
    if (SweepsWholeNumbers()) {
        from_ = row.Get(form_.Session().Settings);
        to_ = from_ + StartSteps * StepCountStep;
    } else {
        DrawingSettings s = form_.Session().Settings;
        from_ = row.Get(s);
        // As the box steps: onto the step size's multiples, and no further than its bound.
        if (std::isfinite(from_)) {
            for (int i = 0; i < StartSteps; ++i) StepAsItsBox(row, s, true);
        }
        to_ = row.Get(s);
    }
    ShowFields();
}

// A value with a box of the window steps as that box does; one without, by
// the step size.
void AnimationPanel::StepAsItsBox(const SettingRow& row, DrawingSettings& s, bool up)
{
    if (row.ValueIndex) sinevane::StepValue(s, *row.ValueIndex, up);
    else row.Set(s, row.Get(s) + (up ? s.StepSize : -s.StepSize));
}

void AnimationPanel::StepField(double& value, bool up)
{
    if (SweepsWholeNumbers()) {
        value += up ? StepCountStep : -StepCountStep;
    } else {
        const SettingRow& row = Row(Swept());
        DrawingSettings s = form_.Session().Settings;
        row.Set(s, value);
        StepAsItsBox(row, s, up);
        value = row.Get(s);
    }
    ShowFields();
}

// Quicker at every repeat down to the fastest, as the window's boxes; the
// first repeat after the release stops it.
void AnimationPanel::RepeatHeldField()
{
    for (ValueBox* box : {From, To}) box->CheckHold();
    if (!held_) {
        HoldTimer->stop();
        return;
    }
    StepField(*held_, heldUp_);
    if (HoldTimer->interval() > FastestRepeatMs) HoldTimer->setInterval(HoldTimer->interval() - RepeatSpeedUpMs);
}

void AnimationPanel::EditField(double& value, const QString& text)
{
    const std::string typed = text.toStdString();
    const std::string& name = SweepName(Swept());
    const std::optional<double> v = ParseReal(typed);
    if (!v || !std::isfinite(SweepsWholeNumbers() ? *v : double(float(*v)))) {
        throw UsageError(name + " takes a finite number, not " + Quoted(typed));
    }
    value = *v;
    ShowFields();
}

void AnimationPanel::ShowFields()
{
    for (const auto& [box, value] : {std::pair{From, from_}, std::pair{To, to_}}) {
        std::string text;
        if (SweepsWholeNumbers() && value == std::floor(value) && std::abs(value) < 1e15) {
            text = std::to_string((long long)value);
        } else {
            DrawingSettings s;
            s.Coefficients[0] = float(value);
            text = *ValueText(s, 1);
        }
        box->SetText(QString::fromStdString(text));
        box->setAccessibleDescription(QString::fromStdString(SweepName(Swept())));
    }
    Check();
}

// A GIF refused for its rate says so beside the rate, but the fields are
// right: Play, and an export in a format that takes the rate, stay open.
std::optional<SweepRange> AnimationPanel::Sweep() const
{
    const bool fpsRight = Fps->value() >= MinFps && Fps->value() <= MaxFps;
    if (!FromMessage->text().isEmpty() || !ToMessage->text().isEmpty() || !FramesMessage->text().isEmpty() ||
        !fpsRight) {
        return std::nullopt;
    }
    return SweepRange{Swept(), from_, to_};
}

// Each wrong field says why beside it; Play and Export wait until all are right.
void AnimationPanel::Check()
{
    const auto rangeProblem = [this](double v) { return QString::fromStdString(SweepEndProblem(Swept(), v)); };
    FromMessage->setText(rangeProblem(from_));
    QString toProblem = rangeProblem(to_);
    if (toProblem.isEmpty() && SweepsOneValue({Swept(), from_, to_})) toProblem = QStringLiteral("from and to are the same");
    ToMessage->setText(toProblem);
    const int frames = Frames->value();
    FramesMessage->setText(QString::fromStdString(FramesProblem(frames)));
    FpsMessage->setText(QString::fromStdString(FpsProblem(Fps->value(), gifTooFast_)));

    const bool valid = Sweep().has_value();
    if (!valid && playing_) Pause();
    PlayButton->setEnabled(valid);
    ExportButton->setEnabled(valid && !export_);
    CopyButton->setEnabled(valid);
    UseFrameButton->setEnabled(valid);
    FrameSlider->setEnabled(valid);
    if (valid) {
        settingSlider_ = true;
        FrameSlider->setRange(0, frames - 1);
        settingSlider_ = false;
    }
    // A frame shown for other fields is no longer one of these.
    if (shown_ >= 0) {
        if (valid) ShowFrame(std::min(shown_, frames - 1));
        else EndFrames();
    }
}

int AnimationPanel::FrameAtPosition(long long position) const
{
    const long long frames = Frames->value();
    if (!Bounce->isChecked()) return int(position % frames);
    const long long period = 2 * frames - 2; // there and back, the ends once each
    const long long q = position % period;
    return int(q < frames ? q : period - q);
}

void AnimationPanel::Play()
{
    if (!Sweep()) return;
    playing_ = true;
    PlayButton->setText(QStringLiteral("pause"));
    start_ = Now();
    startPosition_ = FrameSlider->value();
    Tick();
}

void AnimationPanel::Pause()
{
    playing_ = false;
    PlayTimer->stop();
    PlayButton->setText(QStringLiteral("play"));
}

// The due frame comes from the clock, not from a count of ticks: a figure
// slower than the rate skips frames instead of falling behind.
void AnimationPanel::Tick()
{
    if (!playing_) return;
    const long long fps = Fps->value();
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Now() - start_ + TickTolerance);
    const long long position = elapsed.count() * fps / 1'000'000'000;
    const int frame = FrameAtPosition(startPosition_ + position);
    if (frame != shown_) ShowFrame(frame);
    const auto next = start_ + std::chrono::nanoseconds((position + 1) * 1'000'000'000 / fps);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Now());
    PlayTimer->start(int(std::max<long long>(0, wait.count())));
}

void AnimationPanel::ShowFrame(int frame)
{
    const std::optional<SweepRange> sweep = Sweep();
    if (!sweep) return;
    const DrawingSettings settings = FrameSettings(form_.Session().Settings, *sweep, frame, Frames->value());
    shown_ = frame;
    settingSlider_ = true;
    FrameSlider->setValue(frame);
    settingSlider_ = false;
    form_.ShowPlayingValue(settings, SweptValueIndex(sweep->Setting));
    FrameLabel->setText(QStringLiteral("frame %1").arg(frame));
    try {
        form_.ShowFrame(settings);
    } catch (...) {
        Pause();
        throw;
    }
}

// The value box shows the settings again in its own colour.
void AnimationPanel::EndFrames()
{
    form_.EndPlayingValue();
    shown_ = -1;
}

void AnimationPanel::StopPlayback()
{
    Pause();
    EndFrames();
}

int AnimationPanel::Frame() const { return shown_ >= 0 ? shown_ : FrameSlider->value(); }

void AnimationPanel::UseThisFrame()
{
    const std::optional<SweepRange> sweep = Sweep();
    if (!sweep) return;
    const DrawingSettings frame = FrameSettings(form_.Session().Settings, *sweep, Frame(), Frames->value());
    StopPlayback();
    form_.UseFrame(frame);
}

ExportRequest AnimationPanel::ExportRequestTo(const std::string& path) const
{
    ExportRequest request;
    request.Settings = form_.Session().Settings;
    request.Sweep = Sweep();
    request.Frames = Frames->value();
    request.Fps = Fps->value();
    request.Size = ExportDialog.Setting(SizeSetting);
    request.Background = ExportDialog.Setting(TransparentSetting) ? Background::Transparent : Background::Opaque;
    request.Jobs = DefaultJobs();
    request.Niceness = ExportNiceness;
    AimAnimation(request, path);
    return request;
}

RenderJob AnimationPanel::ExportJob(const std::string& path) const { return MakeRenderJob(ExportRequestTo(path)); }

void AnimationPanel::Export()
{
    if (!Sweep() || export_) return;
    const std::optional<FileName> path = ExportDialog.Execute();
    if (!path) return;
    const ImageFormatInfo* format = &FormatToWrite(path->Bytes());
    CheckAnimationFormat(*format, path->Bytes(), SaveDialogWords);
    gifTooFast_ = GifTooFast(format->Format, Fps->value());
    Check();
    if (gifTooFast_) return;
    const ExportRequest request = ExportRequestTo(path->Bytes());
    CheckRequest(request, SaveDialogWords);
    const RenderJob job = MakeRenderJob(request);
    lastPath_ = path->Bytes();
    export_ = std::make_unique<AnimationExport>(job);
    export_->OnProgress = [this] { ShowProgress(); };
    export_->OnFinished = [this](const std::string& failure, bool cancelled) {
        RunHandler([&] { ExportFinished(failure, cancelled); });
    };
    Progress->setRange(0, job.Frames);
    for (QWidget* w : std::initializer_list<QWidget*>{Progress, ProgressLabel, CancelButton}) w->show();
    export_->Start();
    ShowProgress();
    Check();
}

// Until the frames in hand are done, the panel says so; nothing more to cancel.
void AnimationPanel::CancelExport()
{
    if (!export_ || export_->Cancelled()) return;
    export_->Cancel();
    CancelButton->setEnabled(false);
    ProgressLabel->setText(QStringLiteral("Cancelling\u2026"));
}

void AnimationPanel::ShowProgress()
{
    if (!export_ || export_->Cancelled()) return;
    const int done = export_->FramesDone();
    Progress->setValue(done);
    ProgressLabel->setText(
        QString::fromStdString(ProgressText(export_->Control(), export_->Job().Frames, export_->Seconds())));
}

// A failure is shown as the file layer says it; the files already finished stay.
void AnimationPanel::ExportFinished(const std::string& failure, bool)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Progress, ProgressLabel, CancelButton}) w->hide();
    CancelButton->setEnabled(true);
    // Destroyed after this call: the finished notice runs inside it.
    QTimer::singleShot(0, this, [done = std::shared_ptr<AnimationExport>(export_.release())] {});
    Check();
    if (!failure.empty()) throw std::runtime_error(failure);
}

void AnimationPanel::CopyCommandLine()
{
    if (!Sweep()) return;
    const ExportRequest request = ExportRequestTo(lastPath_.empty() ? DefaultExportName : lastPath_);
    QGuiApplication::clipboard()->setText(QString::fromStdString(EquivalentCommandLine(request)));
}

void AnimationPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) ResetRange();
}

// Closed, the panel gives the drawing area back to the settings' figure.
void AnimationPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    const bool showedFrame = shown_ >= 0;
    StopPlayback();
    if (showedFrame && form_.isVisible()) RunHandler([this] { form_.PaintFigure(); });
}

} // namespace sinevane
