#pragma once
// The "Animation" tool window: values of the figure swept across the same
// frames, played in the main window's drawing area and exported as
// sinevane-render --sweep would write them. Playing changes nothing in the
// settings or the undo history; the swept values' boxes show the frame's
// values in another colour while the drawing area shows a frame.

#include <QLabel>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_dialog.h"
#include "export/render_job.h"
#include "core/setting_table.h"
#include "session/export_request.h"

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace sinevane {

class AnimationExport;
class TForm1;
class ValueBox;

// The fields of one swept value: which value, from and to, and why they are
// wrong. The first value's are the panel's own rows; each added one has a
// row of its own with a button that removes it.
struct SweepFields {
    QComboBox* Value = nullptr;
    ValueBox* From = nullptr;
    ValueBox* To = nullptr;
    QLabel* FromMessage = nullptr;
    QLabel* ToMessage = nullptr;
    QWidget* Row = nullptr;         // an added value's
    QPushButton* Remove = nullptr;  // an added value's
    double FromValue = 0;
    double ToValue = 0;
};

class AnimationPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnimationPanel(TForm1& form);
    ~AnimationPanel() override;

    using Clock = std::chrono::steady_clock;
    // Where playback reads the time; tests drive it.
    std::function<Clock::time_point()> Now = [] { return Clock::now(); };

    // From and to as they start: the current value and 20 steps above it,
    // for every swept value.
    void ResetRange();
    // Another swept value, the first the list does not sweep yet, below the
    // others; and one of the added values (1 and on) taken away.
    void AddSweep();
    void RemoveSweep(std::size_t index);
    std::size_t SweepCount() const { return sweeps_.size(); }
    const SweepFields& SweepAt(std::size_t index) const { return *sweeps_.at(index); }
    void Play();
    void Pause();
    bool Playing() const { return playing_; }
    // Shows the frame that is due and asks for the next tick at its time.
    void Tick();
    // The main window is about to act: playback stops, the value box shows
    // the settings again, the drawing area is left to the window.
    void StopPlayback();
    // The frame the drawing area shows, or the slider's.
    int Frame() const;
    // The hold timer's tick: a held from or to box steps again.
    void RepeatHeldField();
    void UseThisFrame();
    void Export();
    // As the panel's Cancel: the running export stops.
    void CancelExport();
    void CopyCommandLine();
    // What an export to `path` asks the session for, and the job it runs,
    // which the copied line describes.
    ExportRequest ExportRequestTo(const std::string& path) const;
    RenderJob ExportJob(const std::string& path) const;
    // What the fields say, when every one is right: the first swept value,
    // and every one with how the frames run.
    std::optional<SweepRange> Sweep() const;
    std::optional<SweepMotion> Motion() const;
    // Seamless frames loop as --loop, or with bounce as --bounce; else the
    // frames run from end to end and playback loops or bounces over them.
    FrameOrder Order() const;
    AnimationExport* RunningExport() const { return export_.get(); }

    // The fields, in the order they are shown.
    QComboBox* Value;
    ValueBox *From, *To;
    QLabel *FromMessage, *ToMessage;
    QSpinBox *Frames, *Fps;
    QLabel *FramesMessage, *FpsMessage;
    QPushButton* AddButton;
    QRadioButton *Loop, *Bounce;
    QCheckBox *Seamless, *Smooth;
    QPushButton* PlayButton;
    QSlider* FrameSlider;
    QLabel* FrameLabel;
    QPushButton *UseFrameButton, *ExportButton, *CopyButton;
    QProgressBar* Progress;
    QLabel* ProgressLabel;
    QPushButton* CancelButton;
    QTimer* PlayTimer;
    QTimer* HoldTimer; // repeats a held from or to box, as the window's boxes repeat
    FileDialog ExportDialog;
    static constexpr std::size_t SizeSetting = SizeField;
    static constexpr std::size_t TransparentSetting = TransparentField;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SweepFields& MakeFields(QWidget* parent);
    void ResetRange(SweepFields& fields);
    SweptSetting Swept(const SweepFields& fields) const;
    bool SweepsWholeNumbers(const SweepFields& fields) const;
    void StepAsItsBox(const SettingRow& row, DrawingSettings& settings, bool up);
    void StepField(SweepFields& fields, double& value, bool up);
    void EditField(SweepFields& fields, double& value, const QString& text);
    void ShowFields();
    bool FieldsRight() const;
    void Check();
    void ShowFrame(int frame);
    void EndFrames();
    int FrameAtPosition(long long position) const;
    void ShowProgress();
    void ExportFinished(const std::string& failure, bool cancelled);

    TForm1& form_;
    std::vector<std::unique_ptr<SweepFields>> sweeps_; // the first is the panel's own rows
    QWidget* added_ = nullptr;                         // the added values' rows
    bool playing_ = false;
    Clock::time_point start_;
    long long startPosition_ = 0; // where in the loop or bounce the play began
    int shown_ = -1;              // the frame the drawing area shows, -1 none
    bool gifTooFast_ = false;     // the last export chosen was a GIF above its rate
    bool settingSlider_ = false;
    SweepFields* heldFields_ = nullptr; // the swept value of a held box
    double* held_ = nullptr;            // the field it steps
    bool heldUp_ = true;
    std::string lastPath_;
    std::unique_ptr<AnimationExport> export_;
};

} // namespace sinevane
