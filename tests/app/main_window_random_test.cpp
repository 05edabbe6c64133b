// Seeded random mouse input on the whole window: moves, presses and releases
// of either button anywhere, held value boxes with timer ticks, through the
// window as a pointer sends them. After every event the window must still
// agree with its settings. The file dialogs answer "cancel" and the browser
// is replaced; everything else is the real window.
//
// SINEVANE_RANDOM_SEED and SINEVANE_RANDOM_EVENTS run one seed of any length,
// for a failure to be replayed or a longer run.
#include "app/main_window.h"
#include "window_probe.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "renderer/renderer.h"

namespace sinevane {
namespace {

// 0 for the components that carry no tag, as for most of those that do.
int Tag(const QWidget* w)
{
    const auto* tagged = dynamic_cast<const Tagged*>(w);
    return tagged ? tagged->Tag() : 0;
}

// Compares every fourth row of the drawing area as shown with the surface,
// a different quarter at each event, so that a few events see all of it.
// Returns the first differing pixel.
std::optional<QPoint> DifferenceInRows(const QImage& shown, QPoint area, const RenderSurface& surface, int quarter)
{
    for (int row = quarter % 4; row < SurfaceSize; row += 4) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(area.y() + row)) + area.x();
        for (int column = 0; column < SurfaceSize; ++column) {
            if ((line[column] & 0xFFFFFF) != surface.Pixel(column, row)) return QPoint(column, row);
        }
    }
    return std::nullopt;
}

// The file dialogs are cancelled: nextChoice stays empty.
class RandomInput : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = form->windowHandle();
        targets = form->findChildren<QWidget*>();
        targets.push_back(form.get());
    }

    void TearDown() override
    {
        if (held) QTest::mouseRelease(window, *held, {}, pointer);
        WindowTest::TearDown();
    }

    // A point on a random control, or anywhere in the window.
    QPoint RandomPoint(std::mt19937& random)
    {
        if (std::uniform_int_distribution<int>(0, 4)(random) == 0) {
            return {std::uniform_int_distribution<int>(0, form->width() - 1)(random),
                    std::uniform_int_distribution<int>(0, form->height() - 1)(random)};
        }
        QWidget* target = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random)];
        const QPoint at(std::uniform_int_distribution<int>(0, target->width() - 1)(random),
                        std::uniform_int_distribution<int>(0, target->height() - 1)(random));
        return target->mapTo(form.get(), at);
    }

    static Qt::MouseButton RandomButton(std::mt19937& random)
    {
        const int n = std::uniform_int_distribution<int>(0, 9)(random);
        return n < 5 ? Qt::LeftButton : n < 9 ? Qt::RightButton : Qt::MiddleButton;
    }

    RadioButton* RadioAt(QPoint p) const
    {
        for (QWidget* w = form->childAt(p); w; w = w->parentWidget()) {
            if (auto* radio = qobject_cast<RadioButton*>(w)) return radio;
        }
        return nullptr;
    }

    std::string Describe(QWidget* w) const
    {
        if (!w) return "nothing";
        if (w == form.get()) return "background";
        const QString text = w->property("text").toString();
        return std::string(w->metaObject()->className()) + (text.isEmpty() ? "" : " \"" + text.toStdString() + "\"") +
               " tag " + std::to_string(Tag(w));
    }

    void MoveTo(QPoint p)
    {
        pointer = p;
        QTest::mouseMove(window, p);
    }

    void Press(QPoint p, Qt::MouseButton button)
    {
        MoveTo(p);
        if (RadioButton* radio = RadioAt(p)) {
            // The radio button's own press handling: its figure, the others unchecked.
            for (std::size_t k = 0; k < 3; ++k) expectChecked[k] = expectChecked[k] && k + 1 == std::size_t(Tag(radio));
            pressedRadio = radio;
        } else {
            pressedRadio = nullptr;
        }
        held = button;
        QTest::mousePress(window, button, {}, p);
    }

    void Release()
    {
        // A left click that ends on the radio button it began on checks it.
        if (pressedRadio && *held == Qt::LeftButton &&
            QRect(pressedRadio->mapTo(form.get(), QPoint(0, 0)), pressedRadio->size()).contains(pointer)) {
            expectChecked[std::size_t(Tag(pressedRadio) - 1)] = true;
        }
        pressedRadio = nullptr;
        QTest::mouseRelease(window, *held, {}, pointer);
        held.reset();
    }

    // One random event; returns what it was.
    std::string Step(std::mt19937& random)
    {
        const int kind = std::uniform_int_distribution<int>(0, 19)(random);
        std::ostringstream what;
        if (kind < 7) {
            MoveTo(RandomPoint(random));
            what << "move";
        } else if (kind < 14 && !held) {
            const QPoint p = RandomPoint(random);
            const Qt::MouseButton button = RandomButton(random);
            what << "press " << (button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle");
            Press(p, button);
        } else if (kind < 14) {
            what << "release";
            Release();
        } else if (kind < 18 && test::Parts(form).Timer1->isActive()) {
            what << "tick";
            form->Timer1Timer();
        } else {
            // A quick click, so that buttons and check boxes see whole clicks often.
            if (held) Release();
            const QPoint p = RandomPoint(random);
            const Qt::MouseButton button = RandomButton(random);
            what << "click " << (button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle");
            Press(p, button);
            Release();
        }
        QCoreApplication::processEvents();
        what << " at " << pointer.x() << "," << pointer.y() << " on " << Describe(form->childAt(pointer));
        return what.str();
    }

    // Everything the window shows against its settings; empty when all agree.
    std::string Problems()
    {
        const DrawingSettings& s = test::SettingsOf(form);
        std::ostringstream p;
        if (test::SteppingOf(form).Busy) p << "Busy is set between events. ";
        for (uint8_t i = 0; i <= StepCountValue; ++i) {
            const std::string shown = test::Parts(form).ValueBoxes()[i]->Text().toStdString();
            if (shown != *ValueText(s, i)) p << "value box " << int(i) << " shows \"" << shown << "\". ";
        }
        const auto state = [](bool checked) { return checked ? "checked" : "unchecked"; };
        for (const CheckBox* box : {test::Parts(form).smoothbox, test::Parts(form).gridbox}) {
            if (box->isChecked() != (box == test::Parts(form).smoothbox ? s.Smooth : s.Grid)) {
                p << "\"" << box->text().toStdString() << "\" is " << state(box->isChecked()) << ". ";
            }
        }

        // Only FigureType's radio button may be checked; a right click or a
        // left press released elsewhere selects a figure without checking it.
        for (RadioButton* radio : test::Parts(form).RadioButtons()) {
            const std::size_t k = std::size_t(Tag(radio) - 1);
            if (radio->isChecked() && Tag(radio) != s.FigureType) {
                p << "radio " << Tag(radio) << " is checked with figure " << int(s.FigureType) << ". ";
            } else if (radio->isChecked() != expectChecked[k]) {
                p << "radio " << Tag(radio) << " is " << state(radio->isChecked()) << ". ";
            }
        }
        if (!errors.empty()) p << "an error was reported: " << errors.back().toStdString() << ". ";

        int down = 0;
        for (uint8_t n = 0; n < 7; ++n) down += test::Parts(form).VornArrayBtn1->BtnStatus(n) == stDown;
        if (down != 1 || test::Parts(form).VornArrayBtn1->BtnStatus(s.PaletteIndex) != stDown) {
            p << down << " palette buttons down. ";
        }
        if (s.PenColor != Palette[s.PaletteIndex]) p << "the pen colour is not the palette's. ";

        // What the screen shows: one pen framed, the hover frame only where
        // HoverTool says, and the drawing area with its frame and the figure.
        const QImage shown = test::OnScreen(form.get());
        p << test::WindowFrameMismatches(shown, *form, test::HoverToolOf(form), s.PenShape);
        if (const auto at = DifferenceInRows(shown, test::Parts(form).PaintBox1->pos(), renderer->FigureBitmap(), eventNumber)) {
            p << "the drawing area differs from the figure at " << at->x() << "," << at->y() << ". ";
        }
        return p.str();
    }

    void Run(uint32_t seed, int events)
    {
        std::mt19937 random(seed);
        std::deque<std::string> recent;
        for (int i = 1; i <= events; ++i) {
            eventNumber = i;
            recent.push_back(std::to_string(i) + ": " + Step(random));
            if (recent.size() > 12) recent.pop_front();
            const std::string problems = Problems();
            if (!problems.empty()) {
                std::string log;
                for (const std::string& e : recent) log += "  " + e + "\n";
                FAIL() << "seed " << seed << ", event " << i << ": " << problems << "\nlast events:\n" << log;
            }
        }
    }

    QWindow* window = nullptr;
    QList<QWidget*> targets;
    QPoint pointer;
    std::optional<Qt::MouseButton> held;
    RadioButton* pressedRadio = nullptr;
    std::array<bool, 3> expectChecked{true, false, false};
    int eventNumber = 0;
};

class RandomSeed : public RandomInput, public ::testing::WithParamInterface<uint32_t> {};

// Each seed starts from a fresh window.
TEST_P(RandomSeed, WindowAgreesWithItsSettingsAfterEveryEvent)
{
    if (const char* seed = std::getenv("SINEVANE_RANDOM_SEED")) {
        if (GetParam() != 1) GTEST_SKIP() << "one seed from SINEVANE_RANDOM_SEED";
        const char* events = std::getenv("SINEVANE_RANDOM_EVENTS");
        Run(uint32_t(std::strtoul(seed, nullptr, 10)), events ? std::atoi(events) : 1000);
        return;
    }
    Run(GetParam(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSeed, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint32_t>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });

} // namespace
} // namespace sinevane
