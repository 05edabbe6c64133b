#pragma once
// The "Animation" tool window: one value of the figure swept across frames,
// played in the main window's drawing area and exported as sinevane-render
// --sweep would write it. Playing changes nothing in the settings or the undo
// history; the swept value's box shows the frame's value in another colour
// while the drawing area shows a frame.

#include <QLabel>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/file_dialog.h"
#include "export/render_job.h"
#include "core/setting_table.h"
#include "session/export_request.h"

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

class AnimationPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnimationPanel(TForm1& form);
    ~AnimationPanel() override;

    using Clock = std::chrono::steady_clock;
    // Where playback reads the time; tests drive it.
    std::function<Clock::time_point()> Now = [] { return Clock::now(); };

    // From and to as they start: the current value and 20 steps above it.
    void ResetRange();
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
    // What the fields say, when every one is right.
    std::optional<SweepRange> Sweep() const;
    AnimationExport* RunningExport() const { return export_.get(); }

    // The fields, in the order they are shown.
    QComboBox* Value;
    ValueBox *From, *To;
    QLabel *FromMessage, *ToMessage;
    QSpinBox *Frames, *Fps;
    QLabel *FramesMessage, *FpsMessage;
    QRadioButton *Loop, *Bounce;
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
    SweptSetting Swept() const;
    bool SweepsWholeNumbers() const;
    void StepAsItsBox(const SettingRow& row, DrawingSettings& settings, bool up);
    void StepField(double& value, bool up);
    void EditField(double& value, const QString& text);
    void ShowFields();
    void Check();
    void ShowFrame(int frame);
    void EndFrames();
    int FrameAtPosition(long long position) const;
    void ShowProgress();
    void ExportFinished(const std::string& failure, bool cancelled);

    TForm1& form_;
    double from_ = 0;
    double to_ = 0;
    bool playing_ = false;
    Clock::time_point start_;
    long long startPosition_ = 0; // where in the loop or bounce the play began
    int shown_ = -1;              // the frame the drawing area shows, -1 none
    bool gifTooFast_ = false;     // the last export chosen was a GIF above its rate
    bool settingSlider_ = false;
    double* held_ = nullptr; // the field a held box steps
    bool heldUp_ = true;
    std::string lastPath_;
    std::unique_ptr<AnimationExport> export_;
};

} // namespace sinevane
