/*
 * Sweeps one or more settings across a run of frames, plays them in the window's drawing area and
 * exports them as a render job. Each swept value is a SweepFields in sweeps_, and a change to a
 * field ends in Check, which writes the messages, enables the buttons and redraws a frame on show.
 * Motion() turns fields that pass into the one description that playback, export and the copied
 * command line share. Playback goes from Play through Tick to ShowFrame by the clock. While no
 * frame is on show, shown_ is -1.
 */
#include "app/animation_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/animation_export.h"
#include "platform/application.h"
#include "core/file_io.h"
#include "export/animation.h"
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

// The text doubles as state: FieldsRight takes an empty label beside a range or the frame count to
// mean that the field is right.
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
    std::vector<FileType> types = {FileTypeOf("animated WebP", "webp"), FileTypeOf("GIF animation", "gif")};
    if (VideoBuiltIn()) types.insert(types.end(), {FileTypeOf("MP4 video", "mp4"), FileTypeOf("WebM video", "webm")});
    types.insert(types.end(), {FileTypeOf("PNG frames", "png"), FileTypeOf("BMP frames", "bmp")});
    return types;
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

    // MakeFields keeps the SweepFields in sweeps_ behind a unique_ptr, so this reference and the
    // pointers held by the boxes' callbacks stay good when the vector grows. RemoveSweep refuses
    // index 0, so this first entry lasts as long as the panel, and Sweep() can rely on
    // sweeps_.front().
    const SweepFields& first = MakeFields(this);
    Value = first.Value;
    From = first.From;
    To = first.To;
    FromMessage = first.FromMessage;
    ToMessage = first.ToMessage;
    addRow("value", Value);
    addRow("from", From, FromMessage);
    addRow("to", To, ToMessage);
    // The added values, a row each, and the button that adds one.
    added_ = new QWidget(this);
    auto* addedLayout = new QVBoxLayout(added_);
    addedLayout->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(added_, row++, 0, 1, 3);
    added_->hide(); // no room taken until a value is added
    AddButton = new QPushButton(QStringLiteral("add value"), this);
    AddButton->setToolTip(QStringLiteral("sweep another value across the same frames"));
    grid->addWidget(AddButton, row++, 1);

    Frames = new QSpinBox(this);
    Frames->setRange(0, 99'999'999); // out of range is said beside it, not refused
    Frames->setValue(DefaultFrames);
    FramesMessage = Message(this);
    addRow("frames", Frames, FramesMessage);
    Fps = new QSpinBox(this);
    // A rate below MinFps can be typed as well. Check then pauses, so that Tick divides only by a
    // rate FieldsRight has passed.
    Fps->setRange(0, 9'999);
    Fps->setValue(DefaultFps);
    FpsMessage = Message(this);
    addRow("frames a second", Fps, FpsMessage);

    auto* modes = new QWidget(this);
    auto* modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    Loop = new QRadioButton(QStringLiteral("loop"), modes);
    Bounce = new QRadioButton(QStringLiteral("bounce"), modes);
    Seamless = new QCheckBox(QStringLiteral("seamless"), modes);
    Seamless->setToolTip(QStringLiteral("frames that loop with no repeated frame: --loop, or --bounce with bounce"));
    Smooth = new QCheckBox(QStringLiteral("ease in and out"), modes);
    Smooth->setToolTip(QStringLiteral("slow at either end: --ease smooth"));
    Loop->setChecked(true);
    modesLayout->addWidget(Loop);
    modesLayout->addWidget(Bounce);
    modesLayout->addWidget(Seamless);
    modesLayout->addWidget(Smooth);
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
    // Tick works out the wait for each frame anew and starts the timer itself.
    PlayTimer->setSingleShot(true);

    // Qt does not support exceptions that leave a slot, and these bodies can throw: ShowFrame, for
    // one, rethrows what drawing threw. So each body is run through RunHandler.
    const auto handle = [](auto body) { return [body] { RunHandler(body); }; };
    connect(PlayTimer, &QTimer::timeout, this, handle([this] { Tick(); }));
    connect(AddButton, &QPushButton::clicked, this, handle([this] { AddSweep(); }));
    connect(Frames, &QSpinBox::valueChanged, this, handle([this] { Check(); }));
    connect(Fps, &QSpinBox::valueChanged, this, handle([this] {
                // Export sets gifTooFast_ when a GIF is asked for at too high a rate. The flag,
                // and the message Check makes from it, last until the rate is one a GIF takes or
                // another export is tried.
                if (!GifTooFast(ImageFormat::Gif, Fps->value())) gifTooFast_ = false;
                // If the new rate is wrong, Play returns without touching the clock and the Check
                // that follows pauses.
                if (playing_) Play(); // the new rate from the frame shown
                Check();
            }));
    // Loop and Bounce share a parent and so exclude each other: choosing either one toggles
    // Bounce, and Loop needs no connection of its own.
    for (QAbstractButton* mode : std::initializer_list<QAbstractButton*>{Bounce, Seamless}) {
        connect(mode, &QAbstractButton::toggled, this, handle([this] {
                    if (playing_) Play();
                    Check(); // a bounce takes an even number of frames
                }));
    }
    connect(Smooth, &QCheckBox::toggled, this, handle([this] { Check(); }));
    connect(PlayButton, &QPushButton::clicked, this, handle([this] { playing_ ? Pause() : Play(); }));
    connect(FrameSlider, &QSlider::valueChanged, this, handle([this] {
                // Set while code moves the slider. Without it ShowFrame, which moves the slider
                // itself, would be entered a second time, and Play would restart the clock at
                // every frame played.
                if (settingSlider_) return;
                ShowFrame(FrameSlider->value());
                if (playing_) Play(); // on from the frame scrubbed to
            }));
    connect(UseFrameButton, &QPushButton::clicked, this, handle([this] { UseThisFrame(); }));
    connect(ExportButton, &QPushButton::clicked, this, handle([this] { Export(); }));
    connect(CopyButton, &QPushButton::clicked, this, handle([this] { CopyCommandLine(); }));
    connect(CancelButton, &QPushButton::clicked, this, handle([this] { CancelExport(); }));
    // Has to come last: it ends in Check, which uses the buttons, the slider and the message
    // labels made above.
    ResetRange();
}

// Destroying export_ while an export runs cancels it and waits for its thread, so closing down can
// take as long as the frames in hand.
AnimationPanel::~AnimationPanel() = default;

// The fields of a swept value, wired as the window's boxes are: a press
// steps and a hold repeats, a double click types.
SweepFields& AnimationPanel::MakeFields(QWidget* parent)
{
    auto fields = std::make_unique<SweepFields>();
    SweepFields* f = fields.get();
    f->Value = new QComboBox(parent);
    for (const SettingRow* swept : SweepableRows()) f->Value->addItem(QString::fromStdString(swept->Name));
    for (ValueBox** box : {&f->From, &f->To}) {
        *box = new ValueBox(parent);
        (*box)->SetColor(colors::InactiveCaption);
        (*box)->SetTextColor(colors::Black);
        (*box)->setFont(form_.ValueBoxFont());
        (*box)->setMinimumSize(94, 25);
        (*box)->setFocusPolicy(Qt::TabFocus);
        (*box)->setCursor(Qt::PointingHandCursor);
        // Points into the SweepFields on the heap, so the callbacks below may use it for as long
        // as sweeps_ holds that entry.
        double* value = box == &f->From ? &f->FromValue : &f->ToValue;
        (*box)->OnMouseDown = [this, f, value](Qt::MouseButton button, QPoint) {
            heldFields_ = f;
            held_ = value;
            heldUp_ = button == Qt::LeftButton;
            StepField(*f, *value, heldUp_);
            HoldTimer->start(FirstRepeatMs); // the beat of the window's own boxes
        };
        (*box)->OnMouseUp = [this](Qt::MouseButton, QPoint) { held_ = nullptr; };
        (*box)->OnEditStart = [value] { return QString::fromStdString(RealText(*value)); };
        (*box)->OnEdited = [this, f, value](const QString& text) { EditField(*f, *value, text); };
    }
    f->From->setAccessibleName(QStringLiteral("from"));
    f->To->setAccessibleName(QStringLiteral("to"));
    f->FromMessage = Message(parent);
    f->ToMessage = Message(parent);
    // Connected only after the items are in: the first item added to an empty combo box becomes
    // current and emits this signal, and in the constructor StopPlayback would then reach
    // PlayTimer before it is made.
    connect(f->Value, &QComboBox::currentIndexChanged, this, [this, f] {
        RunHandler([this, f] {
            // Playback ends before the range changes, so shown_ is -1 when Check runs and no frame
            // of the newly chosen value is drawn unasked.
            StopPlayback();
            ResetRange(*f);
        });
    });
    sweeps_.push_back(std::move(fields));
    return *f;
}

void AnimationPanel::AddSweep()
{
    if (export_) return;
    auto* row = new QWidget(added_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    SweepFields& f = MakeFields(row);
    f.Row = row;
    f.Remove = new QPushButton(QStringLiteral("remove"), row);
    f.Remove->setToolTip(QStringLiteral("sweep this value no more"));
    for (QWidget* w : std::initializer_list<QWidget*>{f.Value, f.From, f.To, f.Remove, f.FromMessage, f.ToMessage}) {
        layout->addWidget(w);
    }
    layout->addStretch();
    static_cast<QVBoxLayout*>(added_->layout())->addWidget(row);
    // The first value the list does not sweep yet.
    const std::vector<const SettingRow*> rows = SweepableRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The new entry is already in sweeps_, standing on the first item, and must not count as
        // sweeping it. With only the first row swept, the search settles on the second. If every
        // row is taken, the box stays on the first item.
        const auto same = [&](const auto& other) { return other.get() != &f && Swept(*other) == rows[i]->Id; };
        if (std::none_of(sweeps_.begin(), sweeps_.end(), same)) {
            // The handler of this signal would stop playback and reset the range in the middle of
            // building the row; ResetRange at the end does the latter once.
            const QSignalBlocker quiet(f.Value);
            f.Value->setCurrentIndex(int(i));
            break;
        }
    }
    connect(f.Remove, &QPushButton::clicked, this, [this, row] {
        RunHandler([this, row] {
            // Looked up by its widget at the time of the click, since an index kept from when the
            // row was made goes stale once an earlier row is removed.
            for (std::size_t i = 1; i < sweeps_.size(); ++i) {
                if (sweeps_[i]->Row == row) return RemoveSweep(i);
            }
        });
    });
    row->show();
    added_->show();
    ResetRange(f);
}

void AnimationPanel::RemoveSweep(std::size_t index)
{
    if (index == 0 || index >= sweeps_.size() || export_) return;
    // held_ points into the entry about to be freed, and the hold timer may still be running.
    // Cleared, it makes the next repeat stop the timer.
    if (heldFields_ == sweeps_[index].get()) {
        heldFields_ = nullptr;
        held_ = nullptr;
    }
    // Deleted once the click that asked for it is over.
    sweeps_[index]->Row->hide();
    sweeps_[index]->Row->deleteLater();
    // Frees the values and messages' pointers at once, while the widgets themselves live on until
    // the event loop deletes them.
    sweeps_.erase(sweeps_.begin() + std::ptrdiff_t(index));
    added_->setVisible(sweeps_.size() > 1);
    // A removed value no longer counts against the rows below it, so a message there about the
    // same value may go.
    Check();
}

SweptSetting AnimationPanel::Swept(const SweepFields& fields) const
{
    const std::vector<const SettingRow*> rows = SweepableRows();
    // The combo box was filled from SweepableRows in this order, so its index is an index into the
    // rows. The clamp turns -1, no current item, into the first row.
    return rows[std::size_t(std::clamp(fields.Value->currentIndex(), 0, int(rows.size()) - 1))]->Id;
}

bool AnimationPanel::SweepsWholeNumbers(const SweepFields& fields) const
{
    return Row(Swept(fields)).Kind != SettingKind::Real;
}

void AnimationPanel::ResetRange()
{
    for (const auto& fields : sweeps_) ResetRange(*fields);
}

void AnimationPanel::ResetRange(SweepFields& f)
{
    const SettingRow& row = Row(Swept(f));
    if (SweepsWholeNumbers(f)) {
        f.FromValue = row.Get(form_.Session().Settings);
        // Counted from the value as it stands, with no limit applied; Check says so beside the
        // field if the end is out of range.
        f.ToValue = f.FromValue + StartSteps * StepCountStep;
    } else {
        DrawingSettings s = form_.Session().Settings;
        f.FromValue = row.Get(s);
        // As the box steps: onto the step size's multiples, and no further than its bound.
        if (std::isfinite(f.FromValue)) {
            // Run on a copy of the settings, so the window's own stay as they are. StepValue
            // throws StepError for a coefficient that is not finite; for such a value the loop is
            // skipped and "to" equals "from".
            for (int i = 0; i < StartSteps; ++i) StepAsItsBox(row, s, true);
        }
        f.ToValue = row.Get(s);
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

void AnimationPanel::StepField(SweepFields& f, double& value, bool up)
{
    if (SweepsWholeNumbers(f)) {
        value += up ? StepCountStep : -StepCountStep;
    } else {
        const SettingRow& row = Row(Swept(f));
        // The copy brings the session's present step size, and putting the field's value in its
        // row lets the box's own stepping work on it. Reading it back also picks up what the row
        // rounds.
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
    for (const auto& fields : sweeps_) {
        for (ValueBox* box : {fields->From, fields->To}) box->CheckHold();
    }
    if (!held_ || !heldFields_) {
        HoldTimer->stop();
        return;
    }
    StepField(*heldFields_, *held_, heldUp_);
    if (HoldTimer->interval() > FastestRepeatMs) HoldTimer->setInterval(HoldTimer->interval() - RepeatSpeedUpMs);
}

void AnimationPanel::EditField(SweepFields& f, double& value, const QString& text)
{
    const std::string typed = text.toStdString();
    const std::string& name = SweepName(Swept(f));
    const std::optional<double> v = ParseReal(typed);
    // A real value has to stay finite as a float too: 1e39 is a finite double but lies beyond the
    // float range, and is refused. Throwing before the assignment leaves the old value in the
    // field.
    if (!v || !std::isfinite(SweepsWholeNumbers(f) ? *v : double(float(*v)))) {
        throw UsageError(name + " takes a finite number, not " + Quoted(typed));
    }
    value = *v;
    ShowFields();
}

void AnimationPanel::ShowFields()
{
    for (const auto& f : sweeps_) {
        for (const auto& [box, value] : {std::pair{f->From, f->FromValue}, std::pair{f->To, f->ToValue}}) {
            std::string text;
            // Below 1e15 the cast to long long is exact. A fraction typed for a whole-number
            // setting, such as 2.5, fails the floor test and is shown with its decimals below, so
            // the text does not hide it.
            if (SweepsWholeNumbers(*f) && value == std::floor(value) && std::abs(value) < 1e15) {
                text = std::to_string((long long)value);
            } else {
                DrawingSettings s;
                // Borrows the first coefficient of a scratch DrawingSettings to get the same
                // number format as the window's boxes; value index 1 is Coefficients[0].
                s.Coefficients[0] = float(value);
                text = *ValueText(s, 1);
            }
            box->SetText(QString::fromStdString(text));
            box->setAccessibleDescription(QString::fromStdString(SweepName(Swept(*f))));
        }
    }
    Check();
}

FrameOrder AnimationPanel::Order() const
{
    // Without "seamless" a bounce changes nothing in the frames themselves; FrameAtPosition then
    // does the turning back during playback.
    if (!Seamless->isChecked()) return FrameOrder::Ends;
    return Bounce->isChecked() ? FrameOrder::Bounce : FrameOrder::Loop;
}

// A GIF refused for its rate says so beside the rate, but the fields are
// right: Play, and an export in a format that takes the rate, stay open.
bool AnimationPanel::FieldsRight() const
{
    const bool fpsRight = Fps->value() >= MinFps && Fps->value() <= MaxFps;
    const auto said = [](const auto& f) { return !f->FromMessage->text().isEmpty() || !f->ToMessage->text().isEmpty(); };
    return fpsRight && FramesMessage->text().isEmpty() && std::none_of(sweeps_.begin(), sweeps_.end(), said);
}

std::optional<SweepRange> AnimationPanel::Sweep() const
{
    if (!FieldsRight()) return std::nullopt;
    const SweepFields& first = *sweeps_.front();
    // Only the first swept value. Play, Export and CopyCommandLine call this just to learn whether
    // the fields are right; Motion() is what carries all the values.
    return SweepRange{Swept(first), first.FromValue, first.ToValue};
}

std::optional<SweepMotion> AnimationPanel::Motion() const
{
    if (!FieldsRight()) return std::nullopt;
    SweepMotion motion;
    for (const auto& f : sweeps_) motion.Sweeps.push_back({Swept(*f), f->FromValue, f->ToValue});
    motion.Order = Order();
    motion.Ease = Smooth->isChecked() ? Easing::Smooth : Easing::Linear;
    return motion;
}

// Each wrong field says why beside it; Play and Export wait until all are right.
void AnimationPanel::Check()
{
    SweepMotion earlier; // the values above, which a value may not sweep again
    for (const auto& f : sweeps_) {
        const SweptSetting swept = Swept(*f);
        const auto rangeProblem = [swept](double v) { return QString::fromStdString(SweepEndProblem(swept, v)); };
        f->FromMessage->setText(rangeProblem(f->FromValue));
        QString toProblem = rangeProblem(f->ToValue);
        if (toProblem.isEmpty() && SweepsOneValue({swept, f->FromValue, f->ToValue})) {
            toProblem = QStringLiteral("from and to are the same");
        }
        earlier.Sweeps.push_back({swept, f->FromValue, f->ToValue});
        try {
            // MinFrames is passed in place of the panel's count, which is judged on its own
            // further down and has its message beside its own field.
            CheckMotion(earlier, MinFrames, SaveDialogWords);
        } catch (const UsageError& e) {
            if (toProblem.isEmpty()) toProblem = QString::fromStdString(e.what());
            // A sweep that fails is taken out again so the rows below are not blamed for it. With
            // rows A, A, B the second A gets the message, and B is checked against the first A
            // alone.
            earlier.Sweeps.pop_back();
        }
        f->ToMessage->setText(toProblem);
    }
    const int frames = Frames->value();
    FramesMessage->setText(QString::fromStdString(FramesProblem(frames, Order())));
    FpsMessage->setText(QString::fromStdString(FpsProblem(Fps->value(), gifTooFast_)));

    const bool valid = FieldsRight();
    if (!valid && playing_) Pause();
    PlayButton->setEnabled(valid);
    // Playing and copying stay open while an export runs; a second export, and adding or removing
    // values, wait until export_ is empty again.
    ExportButton->setEnabled(valid && !export_);
    CopyButton->setEnabled(valid);
    UseFrameButton->setEnabled(valid);
    FrameSlider->setEnabled(valid);
    AddButton->setEnabled(!export_);
    for (const auto& f : sweeps_) {
        if (f->Remove) f->Remove->setEnabled(!export_);
    }
    if (valid) {
        // A shorter range can pull the slider back and emit valueChanged: from 50 frames to 30, a
        // slider at 49 moves to 29. The flag keeps that from drawing a frame or restarting
        // playback.
        settingSlider_ = true;
        FrameSlider->setRange(0, frames - 1);
        settingSlider_ = false;
    }
    // A frame shown for other fields is no longer one of these.
    if (shown_ >= 0) {
        // Draws again even when the number is the same, since the values behind it may have
        // changed. ShowFrame does not call Check, so this does not recurse.
        if (valid) ShowFrame(std::min(shown_, frames - 1));
        else EndFrames();
    }
}

// Seamless frames run round themselves; others loop from the last to the
// first, or bounce between them.
int AnimationPanel::FrameAtPosition(long long position) const
{
    const long long frames = Frames->value();
    if (!Bounce->isChecked() || Seamless->isChecked()) return int(position % frames);
    // With 5 frames the period is 8 and positions 0 to 8 give 0 1 2 3 4 3 2 1 0: position 6 is 8 -
    // 6 = 2. Needs at least two frames, as one would make the period 0.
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
    // Also called while playing, to take up a new rate, mode or slider position from the frame
    // shown. The position starts again at the frame's number, so a bounce on its way back turns
    // forward.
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
    // The wait below is cut to whole milliseconds, so a tick can come just early. At 25 frames a
    // second, frame 3 is due at 120 ms; a tick at 119.4 ms counts as 120.4 ms and gives position
    // 3, where 119.4 would give 2 and show nothing new.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Now() - start_ + TickTolerance);
    const long long position = elapsed.count() * fps / 1'000'000'000;
    const int frame = FrameAtPosition(startPosition_ + position);
    if (frame != shown_) ShowFrame(frame);
    // Reckoned from start_ and not from the last tick, so rounding does not add up: at 30 frames a
    // second position 1 is due after 33,333,333 ns, and position 30 after exactly one second.
    const auto next = start_ + std::chrono::nanoseconds((position + 1) * 1'000'000'000 / fps);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Now());
    // When the next frame is already overdue the wait is 0, which still returns to the event loop,
    // so the window can take clicks between slow frames.
    PlayTimer->start(int(std::max<long long>(0, wait.count())));
}

void AnimationPanel::ShowFrame(int frame)
{
    const std::optional<SweepMotion> motion = Motion();
    if (!motion) return;
    const DrawingSettings settings = FrameSettings(form_.Session().Settings, *motion, frame, Frames->value());
    shown_ = frame;
    settingSlider_ = true;
    FrameSlider->setValue(frame);
    settingSlider_ = false;
    std::vector<uint8_t> boxes;
    // The window is told which value boxes belong to the sweep, so it can treat those as playing;
    // EndFrames undoes that.
    for (const SweptSetting swept : motion->Settings()) boxes.push_back(SweptValueIndex(swept));
    form_.ShowPlayingValues(settings, boxes);
    FrameLabel->setText(QStringLiteral("frame %1").arg(frame));
    try {
        form_.ShowFrame(settings);
    } catch (...) {
        // Tick starts the timer after this call, so without the pause a failed drawing would leave
        // playing_ set and the button on "pause" with no tick to come.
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

// Before any frame has been shown, the slider's position is the frame meant.
int AnimationPanel::Frame() const { return shown_ >= 0 ? shown_ : FrameSlider->value(); }

void AnimationPanel::UseThisFrame()
{
    const std::optional<SweepMotion> motion = Motion();
    if (!motion) return;
    const DrawingSettings frame = FrameSettings(form_.Session().Settings, *motion, Frame(), Frames->value());
    StopPlayback();
    form_.UseFrame(frame);
}

ExportRequest AnimationPanel::ExportRequestTo(const std::string& path) const
{
    ExportRequest request;
    request.Settings = form_.Session().Settings;
    // Wrong fields give an empty motion here, so Export and CopyCommandLine test Sweep() before
    // they call this.
    request.Motion = Motion().value_or(SweepMotion{});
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
    // Set on every attempt, so choosing another format clears an earlier refusal. For a GIF at too
    // high a rate Check puts the message beside the rate, and nothing is started.
    gifTooFast_ = GifTooFast(format->Format, Fps->value());
    Check();
    if (gifTooFast_) return;
    const ExportRequest request = ExportRequestTo(path->Bytes());
    // Checked before export_ and lastPath_ are set: a request refused by an exception leaves the
    // panel ready for another try.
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
    // Polls go on until the thread has ended, and would otherwise write over the "Cancelling"
    // text.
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
    // export_ is empty from the release above, so this enables export, add and remove again. It
    // comes before the throw, so a failed export leaves the panel usable.
    Check();
    if (!failure.empty()) throw std::runtime_error(failure);
}

void AnimationPanel::CopyCommandLine()
{
    if (!Sweep()) return;
    // Names the file of the last export started, or a default before there is one, and builds the
    // request as Export does, so both describe the same animation.
    const ExportRequest request = ExportRequestTo(lastPath_.empty() ? DefaultExportName : lastPath_);
    QGuiApplication::clipboard()->setText(QString::fromStdString(EquivalentCommandLine(request)));
}

void AnimationPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // keeps the ranges typed. One made by the program starts every range again from the window's
    // present settings.
    if (!event->spontaneous()) ResetRange();
}

// Closed, the panel gives the drawing area back to the settings' figure.
void AnimationPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    // Read before StopPlayback, which sets shown_ to -1. The figure is painted again only if a
    // frame had taken its place and the window is still there to see.
    const bool showedFrame = shown_ >= 0;
    StopPlayback();
    if (showedFrame && form_.isVisible()) RunHandler([this] { form_.PaintFigure(); });
}

} // namespace sinevane
