#pragma once
// TForm1: the program's only window. It owns the drawing settings, steps them
// with the mouse, hands them to the renderer and shows the figure. Its
// components are built from the table in main_window_layout.cpp; its event
// handlers are in main_window_handlers.cpp.

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/background_job.h"
#include "platform/canvas_widget.h"
#include "platform/check_buttons.h"
#include "platform/file_dialog.h"
#include "platform/picture_widget.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/settings_history.h"
#include "session/export_request.h"
#include "session/figure_session.h"
#include "platform/value_box.h"
#include "controls/vorn_array_btn.h"

namespace sinevane {

class AnimationPanel;
class Renderer;
class ViewPanel;

// The side of the surface that the drawing area shows pixel for pixel on the
// primary screen: 800 times its device scale (see DeviceScale).
int DrawingAreaSide();

// The window's components, named as in the layout; BuildLayout creates
// them. Only the window and the files that build it reach them.
struct WindowParts {
    WindowParts(FileDialog open, FileDialog save, FileDialog saveImage)
        : OpenDialog1(std::move(open)), SaveDialog1(std::move(save)), SaveDialog2(std::move(saveImage))
    {
    }

    CanvasWidget* PaintBox1;
    QFrame *Panel1, *Panel2, *Panel3;
    RadioButton *radiobutton1, *RadioButton2, *RadioButton3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
        *Label12, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18;
    TVornArrayBtn* VornArrayBtn1;
    ValueBox *StaticText1, *StaticText2, *StaticText3, *StaticText4, *StaticText5, *StaticText6;
    QPushButton* SpeedButton1;
    CanvasWidget *PaintBox2, *PaintBox3, *PaintBox4, *PaintBox5;
    CheckBox *smoothbox, *gridbox;
    QPushButton *paintBtn, *clearBtn;
    QLabel* msglabel;
    PictureWidget *openBtn, *saveBtn, *saveImageBtn, *helpBtn, *vorndataBtn;
    QTimer* Timer1;
    FileDialog OpenDialog1, SaveDialog1, SaveDialog2;

    std::array<ValueBox*, 6> ValueBoxes() const
    {
        return {StaticText1, StaticText2, StaticText3, StaticText4, StaticText5, StaticText6};
    }
    std::array<CanvasWidget*, 4> PenPreviews() const { return {PaintBox2, PaintBox3, PaintBox4, PaintBox5}; }
    std::array<RadioButton*, 3> RadioButtons() const { return {radiobutton1, RadioButton2, RadioButton3}; }
};

namespace test {
class WindowProbe; // the tests' way in (tests/support/window_probe.h)
}

class TForm1 : public CanvasWidget, private WindowParts {
    Q_OBJECT
    friend class test::WindowProbe;
    FigureSession session_; // before the names below, which refer to it

public:
    explicit TForm1(Renderer& renderer, QWidget* parent = nullptr);

    // Operations of the window.
    void PaintFigure();
    void DrawFrame(QWidget* control, const QColor& c1, const QColor& c2);
    void ShowPenFrames();
    PictureWidget* ToolImage(uint8_t n) const;
    void HighlightTool(uint8_t n);
    void UnhighlightTool();
    void ShowValue(uint8_t index);
    void StepValue();
    void ApplySettingsRecord();

    // Handlers, as the components' events and the window's own call them.
    void FormCreate();
    void FormPaint();
    void FormMouseMove();
    void PaintBox1Paint();
    void StaticText1MouseDown(ValueBox* box, Qt::MouseButton button);
    void StaticText1MouseUp();
    void Timer1Timer();
    void SpeedButton1Click();
    void radiobutton1MouseDown(RadioButton* radio);
    void PaintBox2Paint(CanvasWidget* preview);
    void PaintBox2MouseDown(CanvasWidget* preview);
    void VornArrayBtn1BtnPaint(uint8_t BtnNr);
    void VornArrayBtn1BtnChange(uint8_t BtnNr);
    void clearBtnClick();
    void paintBtnClick();
    void smoothboxClick();
    void gridboxClick();
    void openBtnClick();
    void saveBtnClick();
    void saveImageBtnClick();
    void helpBtnClick();
    void vorndataBtnClick();
    void openBtnMouseMove(PictureWidget* image);

    void StaticText1Edited(ValueBox* box, const QString& text);

    // How a file that is not a settings file is met: the open dialog passes
    // over it in silence; a file dropped on the window or named on the
    // command line is named in an error.
    enum class ForeignFile { Ignore, Report };
    // Opens a settings file as the open-settings image does after its
    // dialog; also for a file named on the command line or dropped on the
    // window. Unsaved settings it would replace are asked about first.
    void OpenSettingsFile(const FileName& path, ForeignFile foreign);
    // The save of "save settings" after its first step; false when the user
    // cancels the dialog or the save. A failed save throws.
    bool SaveSettings();
    // The settings differ from those last saved or loaded, or from the
    // start-up settings before any was: what a save would write differs.
    bool Unsaved() const;
    // Before unsaved settings are replaced or closed: asks whether to save
    // them. True when they are saved, the user lets them go, or there are
    // none; false when the user cancels or the save is cancelled.
    bool KeepUnsavedWork();
    // Back and forward through the user's changes; each repaints the figure.
    void Undo();
    void Redo();
    // The drawing area's pixels onto the clipboard.
    void CopyImage();
    // What the drawing area shows, in device pixels.
    QImage DrawingAreaImage() const;

    // The "Animation" tool window, made when it first opens.
    void OpenAnimationPanel();
    AnimationPanel* Animation() const { return animation_; }
    // Draws one frame of the panel's animation; the settings stay as they are.
    void ShowFrame(const DrawingSettings& frame);
    // The frame's settings become the window's: one undo step, painted as a load is.
    void UseFrame(const DrawingSettings& frame);
    // Before the window's own controls act: the panel's playback stops.
    void StopPlayback();
    // While the drawing area shows a frame, the swept values' boxes show the
    // frame's values in another colour; then the settings' values again.
    void ShowPlayingValues(const DrawingSettings& frame, const std::vector<uint8_t>& indices);
    void EndPlayingValue();

    // The "View" tool window, made when it first opens.
    void OpenViewPanel();
    ViewPanel* ViewTools() const { return view_; }
    // The figure seen from `view`: one undo step, painted as a change is.
    void ChangeView(const FigureView& view);
    // Every value of the view back at its default, as one undo step.
    void ResetView();
    // A drag on the drawing area turns the figure, drawn at every move: across
    // and up and down, or with the right button or Shift, about the line of
    // sight. Press to release is one undo step. Each notch of the wheel
    // zooms, one step each.
    void PaintBox1MouseDown(Qt::MouseButton button, QPoint at);
    void PaintBox1MouseMove(QPoint at);
    void PaintBox1MouseUp();
    void PaintBox1Wheel(QPoint angle);

    // The figure's settings and their undo history, which the animation
    // panel reads; the window alone changes them.
    const FigureSession& Session() const { return session_; }
    // The font of the value boxes, which the panel's fields share.
    QFont ValueBoxFont() const;

    // The settings of SaveDialog2, beside the file's name.
    static constexpr std::size_t ImageSizeSetting = SizeField;
    static constexpr std::size_t TransparentSetting = TransparentField;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DrawingSettings& Settings = session_.Settings;
    SettingsHistory& History = session_.History;
    ValueStepping Stepping; // the value boxes' stepping, apart from the figure
    uint8_t HoverTool = 0;

    void CreateShortcuts();
    void ConnectViewGestures();
    // The settings drawn and shown at once, without the status line: a drag's
    // moves and the wheel's notches come faster than it could say so.
    void DrawNow();
    // The view panel, where there is one, shows the view again.
    void ShowViewValues();
    // A held value box lets go, as if released.
    void LetGoOfValueBoxes();
    // Everything the body changes in the settings is one undo step.
    void UserChange(const std::function<void()>& body);
    // The palette's menu of colours along the curve, at a point of the screen.
    void PaletteMenu(const QPoint& at);
    // Brings every control in line with Settings.
    void ShowSettings();
    // Shown and painted as a loaded file is.
    void Restored(bool changed);
    // Runs a save of `path` off the GUI thread and waits for it, serving the
    // window's events; throws what the save threw. False when it was cancelled.
    bool RunSave(const FileName& path, BackgroundJob::Work work);
    // An image save or the panel's export is running.
    bool Exporting() const;
    void CloseUnlessSaving(QCloseEvent* event);
    // Closes the window once the panel's stopped export has ended.
    void QuitOnceStopped();

    Renderer& renderer_;
    SettingsRecord RecordBuffer; // the record a save writes or a load read
    // The extension block of the file loaded last, written back by every save
    // until another file is loaded: a newer program's settings survive.
    SettingsExtension extension_;
    // What the surface shows: the settings of the last paint command, none
    // once cleared. An image of another size is drawn again from them.
    std::optional<DrawingSettings> painted_;
    AnimationPanel* animation_ = nullptr;
    ViewPanel* view_ = nullptr;
    struct ViewDrag {
        QPoint From;      // where the button went down
        FigureView Start; // the view then
        bool Roll;
    };
    std::optional<ViewDrag> drag_;
    int wheel_ = 0; // eighths of a degree the wheel turned short of a notch
    // The value boxes that show a frame's values, each with its own text colour.
    std::vector<std::pair<uint8_t, QColor>> playing_;
    BackgroundJob saves_{this};
    bool closeWhenSaved_ = false; // the window was closed while a save ran
    bool imageSave_ = false;      // the save running is an image's
    bool quitWhenStopped_ = false;
    static constexpr int QuitPollMs = 50;
};

} // namespace sinevane
