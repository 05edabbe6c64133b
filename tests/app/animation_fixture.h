#pragma once
// The window with its animation panel open, the panel's clock in the test's
// hands and its timer silent, and sinevane-render at hand to compare with.

#include "window_fixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <chrono>
#include <string>
#include <vector>

#include "app/animation_export.h"
#include "app/animation_panel.h"
#include "test_process.h"
#include "platform/value_box.h"
#include "window_probe.h"

namespace sinevane::test {

class AnimationTest : public WindowTest {
protected:
    using Clock = AnimationPanel::Clock;

    void SetUp() override
    {
        WindowTest::SetUp();
        Key(Qt::Key_M, Qt::ControlModifier);
        panel = form->Animation();
        ASSERT_NE(panel, nullptr) << "Ctrl+M opens the panel";
        ASSERT_TRUE(panel->isVisible());
        // The main window's own keys work where it is active.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        panel->PlayTimer->installEventFilter(&noRealTicks);
        panel->HoldTimer->installEventFilter(&noRealTicks);
        panel->Now = [this] { return now; };
    }

    // The figure every case starts from: light, so frames render at once.
    void SetFigure(float a, float b, float c, bool smooth = true)
    {
        test::SettingsOf(form).Coefficients = {a, b, c, 0};
        test::SettingsOf(form).Smooth = smooth;
        form->ShowValue(1);
        form->ShowValue(2);
        form->ShowValue(3);
        form->PaintFigure();
    }

    // The swept value and its range, typed as a user types them.
    void SetSweep(int value, const char* from, const char* to, int frames, int fps)
    {
        panel->Value->setCurrentIndex(value);
        panel->From->OnEdited(QString::fromLatin1(from));
        panel->To->OnEdited(QString::fromLatin1(to));
        panel->Frames->setValue(frames);
        panel->Fps->setValue(fps);
    }

    // The clock at frame time k since `start`, as the timer would tick then.
    void At(Clock::time_point start, double frameTimes, int fps)
    {
        now = start + std::chrono::nanoseconds(std::llround(frameTimes * 1e9 / fps));
        panel->Tick();
    }

    static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    ProcessResult Render(const std::vector<std::string>& args) const { return RunProcess(SINEVANE_RENDER, args); }

    std::string In(const char* name) const { return Path(name).toStdString(); }

    // Waits for the export to end, as the window's own loop would.
    bool WaitForExport(int milliseconds = 120'000)
    {
        QElapsedTimer timer;
        timer.start();
        while (panel->RunningExport() && timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        Settle();
        return !panel->RunningExport();
    }

    Clock::time_point now = Clock::now();
    AnimationPanel* panel = nullptr;
};

} // namespace sinevane::test
