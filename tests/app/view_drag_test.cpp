// Turning the figure in the window: drags on the drawing area, the wheel, the
// reset key and the View panel, through real events. What the window shows
// is what sinevane-render draws with the values the panel shows, and undo
// brings back the picture before, bit for bit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "app/view_panel.h"
#include "core/value_readers.h"
#include "export/render_command.h"
#include "session/view_gestures.h"
#include "test_process.h"
#include "window_fixture.h"

namespace sinevane {
namespace {

// Drag and Wheel are public because the gesture table's lambdas call them from outside the class;
// the other helpers serve only the tests themselves.
class ViewDragTest : public test::WindowTest {
protected:
    CanvasWidget* Area() const { return test::Parts(form).PaintBox1; }
    const FigureView& View() const { return form->Session().Settings.View; }
    // Tests compare this with a count taken earlier rather than with a fixed number, since setting
    // up the figure may add steps of its own.
    std::size_t Steps() const { return form->Session().History.UndoSteps(); }

    // A figure with a grid, smooth lines and coefficients of its own, painted.
    void PaintAFigure()
    {
        Click(test::Parts(form).gridbox);
        Click(test::Parts(form).smoothbox);
        // StaticText3 is listed twice on purpose: it gets two clicks where the others get one.
        // Without any clicks the start-up figure is a single point, on which a turn could not be
        // seen.
        for (ValueBox* box : {test::Parts(form).StaticText2, test::Parts(form).StaticText3,
                              test::Parts(form).StaticText3, test::Parts(form).StaticText4}) {
            Click(box);
            Tick();
        }
        Click(test::Parts(form).paintBtn);
        Settle();
    }

public:
    // Press, each move in turn, release: the pointer's path over the drawing area.
    void Drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, const std::vector<QPoint>& path)
    {
        // The release falls on the last point of the path, or on the press itself when the path is
        // empty, which makes a plain click.
        QTest::mousePress(Area(), button, modifiers, from);
        for (const QPoint& at : path) QTest::mouseMove(Area(), at);
        QTest::mouseRelease(Area(), button, modifiers, path.empty() ? from : path.back());
        Settle();
    }

    void Wheel(int angle, QPoint at = {400, 400})
    {
        // Qt counts wheel angles in eighths of a degree, so 120 is one notch of a common wheel.
        // The pixel delta is left empty, so only the angle can turn into zoom.
        QWheelEvent event(at, Area()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Area(), &event);
        Settle();
    }

protected:
    ViewPanel& Panel()
    {
        // The key is sent only while the panel is missing or hidden, so calling this again leaves
        // an open panel as it is.
        if (!form->ViewTools() || !form->ViewTools()->isVisible()) Key(Qt::Key_T, Qt::ControlModifier);
        EXPECT_NE(form->ViewTools(), nullptr);
        return *form->ViewTools();
    }

    // What the panel shows, as the option's value.
    std::string ShownValue(SettingId id)
    {
        // The projection is picked from a list; the other view settings have a text field each.
        if (id == SettingId::Projection) return Panel().ProjectionList()->currentText().toStdString();
        return Panel().Field(id)->text().toStdString();
    }

    void Type(SettingId id, const QString& text)
    {
        QLineEdit* field = Panel().Field(id);
        // Selecting first makes the typed text replace the old value instead of joining it; Return
        // then enters it.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
    }
};

TEST_F(ViewDragTest, ADragShowsWhatTheCommandLineDrawsWithThePanelsValues)
{
    PaintAFigure();
    Drag(Qt::LeftButton, Qt::NoModifier, {400, 400}, {{430, 390}, {470, 380}, {520, 370}});
    Drag(Qt::RightButton, Qt::NoModifier, {300, 300}, {{340, 300}});
    Wheel(120);

    // The command line: the figure without its view, then the panel's six values.
    DrawingSettings figure = form->Session().Settings;
    // Without this the arguments could carry the exact view. The view must come only from the
    // panel's texts, which shows that those texts are precise enough to draw the same picture.
    figure.View = FigureView{};
    std::vector<std::string> args = FigureArguments(figure, {});
    for (const SettingId id : ViewSettings) {
        args.push_back("--" + Row(id).Name);
        args.push_back(ShownValue(id));
    }
    const QString picture = Path("turned.png");
    // Rendered at the drawing area's own side, so that the pixels can be compared one to one.
    args.insert(args.end(), {"--size", std::to_string(DrawingAreaSide()), "-o", picture.toStdString()});
    const test::ProcessResult run = test::RunProcess(SINEVANE_RENDER, args);
    ASSERT_EQ(run.Code, 0) << run.Err;

    // Had the gestures done nothing, both pictures would show the default view and agree for the
    // wrong reason.
    EXPECT_FALSE(View().IsDefault());
    const QImage rendered = QImage(picture).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(test::DifferentPixels(form->DrawingAreaImage(), rendered), 0);
    EXPECT_EQ(test::DifferentPixels(Shown(), rendered), 0) << "the screen shows it too";
}

TEST_F(ViewDragTest, UndoAfterADragBringsBackThePictureBitForBit)
{
    PaintAFigure();
    const QImage before = form->DrawingAreaImage();
    const std::size_t steps = Steps();
    Drag(Qt::LeftButton, Qt::NoModifier, {400, 400}, {{410, 420}, {450, 460}, {480, 430}});
    const QImage turned = form->DrawingAreaImage();
    // Makes sure the drag changed the picture; otherwise the undo and redo checks below would
    // prove nothing.
    ASSERT_NE(turned, before);
    EXPECT_EQ(Steps(), steps + 1) << "one drag, one step";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(View().IsDefault());
    EXPECT_EQ(form->DrawingAreaImage(), before);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->DrawingAreaImage(), turned);
}

// The notches from zoom 1 until the zoom stops at its largest.
std::size_t NotchesToLargestZoom()
{
    // Zooms in until a further notch returns the same view, so the count follows the zoom factor
    // and its limit without repeating either. The loop ends only because ZoomedView stops at the
    // largest zoom.
    std::size_t notches = 0;
    for (FigureView v; ZoomedView(v, 1) != v; v = ZoomedView(v, 1)) ++notches;
    return notches;
}

// Each gesture from the default view, the view it gives and the steps it adds.
struct Gesture {
    const char* name;
    // Takes the window as an argument because the table is built before any test's window exists.
    std::function<void(ViewDragTest&)> act;
    FigureView expected;
    std::size_t steps;
};

class ViewGestures : public ViewDragTest, public ::testing::WithParamInterface<Gesture> {};

// GoogleTest finds this by its parameter type and prints the name in place of the raw bytes.
void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }
std::string GestureName(const ::testing::TestParamInfo<Gesture>& gesture) { return gesture.param.name; }

TEST_P(ViewGestures, TurnOrZoomAsTheyShouldInStepsOfTheirOwn)
{
    PaintAFigure();
    // Counted after the figure is painted, so that only the gesture's own steps are measured.
    const std::size_t steps = Steps();
    GetParam().act(*this);
    EXPECT_EQ(View(), GetParam().expected);
    EXPECT_EQ(Steps(), steps + GetParam().steps);
    // What the window shows is the figure from that view.
    EXPECT_EQ(test::DifferentPixels(form->DrawingAreaImage(), test::ReferenceImage(form->Session().Settings)), 0);
}

// The expected views come from the whole way between press and last point: from (400, 400) by
// (450, 430) to (500, 460) is 100 across and 60 down, so the point between must not add anything.
// Likewise (360, 480) gives -40 and 80, and (470, 300) gives 70 and -100. Two half notches of 60
// make one of 120 and one step, while -240 makes two steps. Of the 40 notches in the last case,
// those past the largest zoom must add no step.
INSTANTIATE_TEST_SUITE_P(
    Window, ViewGestures,
    ::testing::Values(
        Gesture{"AcrossAndDown", [](ViewDragTest& window) { window.Drag(Qt::LeftButton, {}, {400, 400}, {{450, 430}, {500, 460}}); },
                DraggedView({}, 100, 60, false), 1},
        Gesture{"RightButtonRolls", [](ViewDragTest& window) { window.Drag(Qt::RightButton, {}, {400, 400}, {{360, 480}}); },
                DraggedView({}, -40, 80, true), 1},
        Gesture{"ShiftRolls",
                [](ViewDragTest& window) { window.Drag(Qt::LeftButton, Qt::ShiftModifier, {400, 400}, {{470, 300}}); },
                DraggedView({}, 70, -100, true), 1},
        Gesture{"PressWithoutMoveIsNoStep", [](ViewDragTest& window) { window.Drag(Qt::LeftButton, {}, {400, 400}, {}); },
                FigureView{}, 0},
        Gesture{"WheelIn", [](ViewDragTest& window) { window.Wheel(120); }, ZoomedView({}, 1), 1},
        Gesture{"WheelOutTwoNotches", [](ViewDragTest& window) { window.Wheel(-240); }, ZoomedView(ZoomedView({}, -1), -1), 2},
        Gesture{"HalfNotchesAddUp", [](ViewDragTest& window) { window.Wheel(60); window.Wheel(60); }, ZoomedView({}, 1), 1},
        Gesture{"ZoomStopsAtItsEnd", [](ViewDragTest& window) { for (int i = 0; i < 40; ++i) window.Wheel(120); },
                [] { FigureView v; v.Zoom = float(Row(SettingId::Zoom).Max); return v; }(), NotchesToLargestZoom()}),
    GestureName);

TEST_F(ViewDragTest, TheResetKeyBringsBackTheDefaultViewAsOneStep)
{
    PaintAFigure();
    const QImage before = form->DrawingAreaImage();
    Drag(Qt::LeftButton, Qt::NoModifier, {400, 400}, {{500, 350}});
    Wheel(120);
    // Counted after the drag and the wheel, so the single step expected below is the reset's
    // alone, though it takes back both.
    const std::size_t steps = Steps();
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(View(), DefaultView());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(form->DrawingAreaImage(), before);
}

TEST_F(ViewDragTest, ThePanelFollowsTheViewAndTakesTypedValues)
{
    PaintAFigure();
    // Opened before the drag, so the panel has to follow the view and not merely read it on
    // opening.
    Panel();
    Drag(Qt::LeftButton, Qt::NoModifier, {400, 400}, {{420, 410}});
    // From (400, 400) to (420, 410): 20 across and 10 down.
    const FigureView dragged = DraggedView({}, 20, 10, false);
    EXPECT_EQ(ShownValue(SettingId::Azimuth), SettingText(Row(SettingId::Azimuth), dragged.Azimuth));
    EXPECT_EQ(ShownValue(SettingId::Elevation), SettingText(Row(SettingId::Elevation), dragged.Elevation));
    EXPECT_EQ(ShownValue(SettingId::Projection), "oblique");

    const std::size_t steps = Steps();
    Type(SettingId::Roll, "12.5");
    // 12.5 has an exact float value, so plain equality holds.
    EXPECT_EQ(View().Roll, 12.5f);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(test::DifferentPixels(form->DrawingAreaImage(), test::ReferenceImage(form->Session().Settings)), 0);

    // A value the option refuses is named in the option's words; nothing changes.
    const struct {
        SettingId id;
        const char* typed;
    } refused[] = {{SettingId::Zoom, "5"}, {SettingId::Fov, "9"}, {SettingId::Azimuth, "north"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        const FigureView held = View();
        Type(r.id, r.typed);
        EXPECT_EQ(View(), held);
        std::string message;
        // The expected words come from the option's own reader, given the same text, so the
        // panel's message cannot drift from the command line's unnoticed.
        try {
            ReadSetting(Row(r.id), r.typed, Row(r.id).Name);
        } catch (const UsageError& e) {
            message = e.what();
        }
        // An empty message would mean the reader took the value, and comparing it with an empty
        // label would then pass wrongly.
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(Panel().Message(r.id)->text().toStdString(), message);
    }
    // Still one more than before the roll was typed: the three refused values added no step.
    EXPECT_EQ(Steps(), steps + 1);

    // Down twice from oblique: orthographic, then perspective, each a step.
    QComboBox* projection = Panel().ProjectionList();
    projection->setFocus();
    QTest::keyClick(projection, Qt::Key_Down);
    QTest::keyClick(projection, Qt::Key_Down);
    Settle();
    EXPECT_EQ(View().Kind, Projection::Perspective);
    // One step for the typed roll and one for each press of Down make three.
    EXPECT_EQ(Steps(), steps + 3);
    EXPECT_TRUE(Panel().Message(SettingId::Zoom)->text().isEmpty()) << "a new view clears the messages";

    Click(Panel().ResetButton());
    EXPECT_EQ(View(), DefaultView());
    EXPECT_EQ(ShownValue(SettingId::Zoom), "1");
}

} // namespace
} // namespace sinevane
