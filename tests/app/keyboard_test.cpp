// The window from the keyboard and for assistive technology, through real
// key and wheel events: the Tab order, keys that do what clicks do, the
// value boxes' editor, the focus frame, and what each control is called.
#include "window_fixture.h"
#include "window_probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

namespace sinevane {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A label for failure messages that also serves as a widget's identity in the Tab order test,
// which compares these strings and not pointers. The accessible name wins and the text property is
// only the fallback. A null widget gives "nothing", so a lost focus shows up as a readable
// mismatch and not as a crash.
std::string Name(const QWidget* w)
{
    if (!w) return "nothing";
    const QString named = w->accessibleName().isEmpty() ? w->property("text").toString() : w->accessibleName();
    return std::string(w->metaObject()->className()) + " " + named.toStdString();
}

// Input takes two routes here. Type goes through the window, so the focus decides who gets the
// key, while TypeText and Wheel send straight to a widget. Do measures one action and puts the
// state back, which lets a key and a click be measured from the same start and handed to
// ExpectSame.
class KeyboardTest : public test::WindowTest {
protected:
    // Keys go to the window as the keyboard sends them, to whatever has the focus.
    void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), Qt::Key(key), modifiers);
        Settle();
    }

    void TypeText(const QString& text)
    {
        // Goes to the widget that has the focus at the call, so the editor must already be open;
        // otherwise the characters reach the control itself as keys.
        QTest::keyClicks(QApplication::focusWidget(), text);
        Settle();
    }

    static QWidget* Focused() { return QApplication::focusWidget(); }

    void TabTo(QWidget* w)
    {
        // Sends nothing if the control already has the focus. The limit of 40 is more than one
        // full round of the 24 controls in the Tab order, so a control that can't be reached ends
        // the loop and fails below.
        for (int i = 0; i < 40 && Focused() != w; ++i) Type(Qt::Key_Tab);
        // A fatal assertion in a helper leaves only the helper: the calling test goes on with the
        // focus elsewhere, and its later failures may follow from this one.
        ASSERT_EQ(Focused(), w) << Name(w) << " is not reached with Tab";
    }

    void Wheel(QWidget* w, int angle)
    {
        const QPointF at = w->rect().center();
        // The angle is in eighths of a degree, so 120 is one notch of a usual wheel and 60 is half
        // of one; positive turns away from the user. The pixel delta is left null, so the angle is
        // all the receiver has to go by.
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &wheel);
        Settle();
    }

    // Everything a step or a press can change, seen from outside.
    struct Outcome {
        DrawingSettings settings;
        std::vector<std::string> texts;
        std::vector<uint32_t> surface;
        // Only the steps the action added, not the depth of the history, so outcomes taken at
        // different depths still compare equal.
        std::size_t undoSteps;
        std::string status;
        // Counts since the start of the action, as Do empties both lists first.
        std::size_t dialogs, pages;
        bool operator==(const Outcome&) const = default;
    };

    // What `action` does from the state now; the timer then ticks as after
    // a release, and everything but the history is put back.
    Outcome Do(const std::function<void()>& action)
    {
        // A copy, not a reference: it has to keep the old values while the action changes the
        // settings, for the comparison after the undo.
        const DrawingSettings start = test::SettingsOf(form);
        const std::size_t steps = test::HistoryOf(form).UndoSteps();
        requests.clear();
        urls.clear();
        action();
        Settle();
        Tick();
        // Everything is read before the clean-up below, since the undo, the cleared figure and the
        // cleared message would each wipe out part of the result. The subtraction is unsigned, so
        // an action must not leave fewer steps than it found.
        Outcome o{test::SettingsOf(form), Texts(), renderer->FigureBitmap().Words(), test::HistoryOf(form).UndoSteps() - steps,
                  test::Parts(form).msglabel->text().toStdString(), requests.size(), urls.size()};
        EXPECT_FALSE(test::Parts(form).Timer1->isActive());
        // One undo takes back one step, so an action given to Do may add at most one; with two,
        // the settings check below fails. The condition matters for actions that add none, such as
        // opening a page: an undo there would take back an earlier step.
        if (test::HistoryOf(form).UndoSteps() > steps) form->Undo();
        EXPECT_TRUE(SameDrawing(test::SettingsOf(form), start));
        // Without this an action that paints nothing would be credited with the figure and message
        // of the one before it.
        renderer->ClearFigure();
        test::Parts(form).msglabel->clear();
        return o;
    }

    void ExpectSame(const Outcome& byKey, const Outcome& byMouse, const std::string& what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(SameDrawing(byKey.settings, byMouse.settings));
        EXPECT_EQ(byKey.texts, byMouse.texts);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the words
        // of two bitmaps.
        EXPECT_TRUE(byKey.surface == byMouse.surface) << "the figure differs";
        EXPECT_EQ(byKey.undoSteps, byMouse.undoSteps);
        EXPECT_EQ(byKey.status, byMouse.status);
        EXPECT_EQ(byKey.dialogs, byMouse.dialogs);
        EXPECT_EQ(byKey.pages, byMouse.pages);
    }

    // Null when the focus is on anything but a line edit, so a non-null result means both that an
    // editor is there and that it has the focus.
    QLineEdit* EditorShown() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
};

// ---- The Tab order ----

TEST_F(KeyboardTest, TabGoesThroughTheValueBoxesFirstThenTheOtherControlsInTheLayoutsOrder)
{
    // The order of this list is the expectation itself: a control added to the window or moved in
    // the Tab order needs the same change here.
    const std::vector<QWidget*> expected = {
        test::Parts(form).StaticText1, test::Parts(form).StaticText2, test::Parts(form).StaticText3, test::Parts(form).StaticText4, test::Parts(form).StaticText5,
        test::Parts(form).StaticText6, test::Parts(form).radiobutton1, test::Parts(form).RadioButton2, test::Parts(form).RadioButton3, test::Parts(form).VornArrayBtn1,
        test::Parts(form).SpeedButton1, test::Parts(form).PaintBox2, test::Parts(form).PaintBox3, test::Parts(form).PaintBox4, test::Parts(form).PaintBox5,
        test::Parts(form).smoothbox, test::Parts(form).gridbox, test::Parts(form).paintBtn, test::Parts(form).clearBtn, test::Parts(form).openBtn,
        test::Parts(form).saveBtn, test::Parts(form).saveImageBtn, test::Parts(form).helpBtn, test::Parts(form).vorndataBtn,
    };
    EXPECT_EQ(Focused(), form.get()) << "no control has the focus at the start";
    std::vector<std::string> seen, wanted;
    for (QWidget* w : expected) wanted.push_back(Name(w));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Type(Qt::Key_Tab);
        seen.push_back(Name(Focused()));
    }
    EXPECT_EQ(seen, wanted);
    // The 25th Tab, one more than there are controls. It leaves the focus on the first control,
    // which is where the backward round below has to start.
    Type(Qt::Key_Tab);
    EXPECT_EQ(Focused(), expected.front()) << "round to the first";

    // From the first control the first Shift+Tab goes round to the last, and the 24th ends on the
    // first again, so the names seen are the forward list reversed.
    seen.clear();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Type(Qt::Key_Tab, Qt::ShiftModifier);
        seen.push_back(Name(Focused()));
    }
    std::vector<std::string> backwards(wanted.rbegin(), wanted.rend());
    EXPECT_EQ(seen, backwards);
}

// A click never moves the focus, so a window worked with the mouse alone
// never shows a focus frame.
TEST_F(KeyboardTest, TheMouseLeavesTheFocusWithTheWindow)
{
    for (QWidget* w : std::initializer_list<QWidget*>{test::Parts(form).StaticText2, test::Parts(form).radiobutton1, test::Parts(form).smoothbox,
                                                      test::Parts(form).SpeedButton1, test::Parts(form).PaintBox3, test::Parts(form).paintBtn,
                                                      test::Parts(form).VornArrayBtn1, test::Parts(form).saveBtn, test::Parts(form).vorndataBtn}) {
        // The position is mapped to the window and the click is sent there, so the window picks
        // the receiver as it does for a pointer.
        QTest::mouseMove(form->windowHandle(), w->mapTo(form.get(), w->rect().center()));
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, w->mapTo(form.get(), w->rect().center()));
        Settle();
        // A press on a value box starts the repeat timer; the tick after the release lets it stop
        // before the next control is clicked.
        Tick();
        EXPECT_EQ(Focused(), form.get()) << "after a click on " << Name(w);
    }
}

// ---- The focus frame ----

TEST_F(KeyboardTest, TheFocusFrameShowsOnTheControlTheKeyboardIsOnAndGoesWithIt)
{
    // No two controls in this list are neighbours in the Tab order. The Tab that ends a pass lands
    // on the following control, and if that were the next one listed, its plain image would be
    // taken with the frame already on it.
    for (QWidget* w : std::initializer_list<QWidget*>{test::Parts(form).StaticText2, test::Parts(form).radiobutton1, test::Parts(form).VornArrayBtn1,
                                                      test::Parts(form).PaintBox3, test::Parts(form).smoothbox, test::Parts(form).paintBtn,
                                                      test::Parts(form).helpBtn}) {
        const QImage plain = test::OnScreen(w);
        TabTo(w);
        Settle();
        EXPECT_NE(test::OnScreen(w), plain) << Name(w) << " shows no focus frame";
        Type(Qt::Key_Tab);
        Settle();
        EXPECT_EQ(test::OnScreen(w), plain) << Name(w) << " keeps its focus frame";
    }
}

// ---- Keys against clicks ----

TEST_F(KeyboardTest, UpPlusAndTheWheelStepAsALeftClickDownMinusAndTheWheelAsARightClick)
{
    test::SettingsOf(form).Coefficients = {3.5f, -2.0f, 0.25f, 7.0f};
    // ShowValue counts values from 1 while the array counts from 0: value 1 is Coefficients[0].
    // The settings are written directly here, so the boxes are brought up to date by hand.
    for (uint8_t i = 1; i <= 4; ++i) form->ShowValue(i);
    for (ValueBox* box : test::Parts(form).ValueBoxes()) {
        TabTo(box);
        const std::string name = "box " + std::to_string(box->Tag());
        // The two clicks are measured once per box and serve as the reference for every key and
        // wheel case below. That holds only because Do puts the settings, figure and message back
        // each time.
        const Outcome left = Do([&] { Click(box, Qt::LeftButton); });
        const Outcome right = Do([&] { Click(box, Qt::RightButton); });
        // If both clicks gave the same settings, the comparisons below could not tell a step up
        // from a step down.
        ASSERT_NE(left.settings, right.settings) << name;
        ExpectSame(Do([&] { Type(Qt::Key_Up); }), left, name + " Up");
        ExpectSame(Do([&] { Type(Qt::Key_Plus); }), left, name + " +");
        ExpectSame(Do([&] { Type(Qt::Key_Plus, Qt::KeypadModifier); }), left, name + " keypad +");
        ExpectSame(Do([&] { Type(Qt::Key_Down); }), right, name + " Down");
        ExpectSame(Do([&] { Type(Qt::Key_Minus); }), right, name + " -");
        ExpectSame(Do([&] { Wheel(box, 120); }), left, name + " wheel away");
        ExpectSame(Do([&] { Wheel(box, -120); }), right, name + " wheel back");
        // Two turns of 60 add up to 120, one whole notch, and must come out as a single left
        // click: one step in value and one in the history, not two.
        ExpectSame(Do([&] { Wheel(box, 60); Wheel(box, 60); }), left, name + " two half notches");
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(KeyboardTest, TheKeyboardsOwnRepeatRepeatsTheStep)
{
    TabTo(test::Parts(form).StaticText6);
    for (int i = 0; i < 3; ++i) {
        // Built by hand because the auto-repeat flag has to be set: false for the first press,
        // true for the two that follow, with one release at the end, as a held key sends them.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QCoreApplication::sendEvent(test::Parts(form).StaticText6, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(test::Parts(form).StaticText6, &release);
    // From 400 the three presses give 350, 300 and 250, so each takes off 50.
    EXPECT_EQ(test::SettingsOf(form).StepCount, 250);
    EXPECT_EQ(test::Parts(form).StaticText6->Text(), "250");
    // A figure takes one stamp more than its step count, as both ends are drawn: 351 for 350
    // steps, then 301 and 251. A repaint left out or done twice would change the sum.
    EXPECT_EQ(renderer->StampsMade(), 351u + 301u + 251u) << "every step repaints";
    Tick();
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
    EXPECT_EQ(test::SettingsOf(form).StepCount, 250) << "the timer adds no step of its own";
}

TEST_F(KeyboardTest, SpaceAndTheArrowsDoWhatClicksDo)
{
    TabTo(test::Parts(form).radiobutton1);
    Type(Qt::Key_Down);
    ASSERT_EQ(Focused(), test::Parts(form).RadioButton2);
    // The order in which the two arguments are evaluated is not fixed, so the click may run before
    // the key. Either order works, since each Do starts from the same state and leaves it behind;
    // the focus stays on the radio button because a click doesn't move it.
    ExpectSame(Do([&] { Type(Qt::Key_Space); }), Do([&] { Click(test::Parts(form).RadioButton2); }), "radio 2");
    // From the second button, the first Down goes to the third and the next one wraps to the
    // first. Up from there wraps the other way.
    Type(Qt::Key_Down);
    Type(Qt::Key_Down);
    EXPECT_EQ(Focused(), test::Parts(form).radiobutton1) << "round to the first";
    Type(Qt::Key_Up);
    EXPECT_EQ(Focused(), test::Parts(form).RadioButton3);

    TabTo(test::Parts(form).PaintBox2);
    // The arrows move the focus only; from PaintBox2 two presses reach PaintBox4, and it takes
    // Space to choose that pen.
    Type(Qt::Key_Right);
    Type(Qt::Key_Right);
    ASSERT_EQ(Focused(), test::Parts(form).PaintBox4);
    ExpectSame(Do([&] { Type(Qt::Key_Space); }), Do([&] { Click(test::Parts(form).PaintBox4); }), "pen 3");

    TabTo(test::Parts(form).smoothbox);
    Type(Qt::Key_Down);
    ASSERT_EQ(Focused(), test::Parts(form).gridbox);
    ExpectSame(Do([&] { Type(Qt::Key_Space); }), Do([&] { Click(test::Parts(form).gridbox); }), "grid");

    // With a, b and c all zero, x = cos(at), y = sin(bt), z = sin(ct) stays at one point for every
    // t. Non-zero values give the paint button a real curve to compare.
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    for (QWidget* w : std::initializer_list<QWidget*>{test::Parts(form).paintBtn, test::Parts(form).SpeedButton1, test::Parts(form).saveBtn,
                                                      test::Parts(form).helpBtn, test::Parts(form).vorndataBtn}) {
        TabTo(w);
        ExpectSame(Do([&] { Type(Qt::Key_Space); }), Do([&] { Click(w); }), Name(w));
    }
    // Clear is checked by its effect on this flag, set by hand beforehand, and not through Do,
    // which clears the figure itself.
    test::SteppingOf(form).Busy = true;
    TabTo(test::Parts(form).clearBtn);
    Type(Qt::Key_Space);
    EXPECT_FALSE(test::SteppingOf(form).Busy) << "clear";
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(KeyboardTest, ThePalettesArrowsMoveTheHighlightAndSpacePressesIt)
{
    TabTo(test::Parts(form).VornArrayBtn1);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->HoverBtn(), NoBtn);
    // The first Down has to give button 1, not 0: three Downs then reach 3 and the Up returns to
    // 2. Tabbing in highlights nothing, but the movement counts on from button 0, the one chosen
    // at the start.
    Type(Qt::Key_Down);
    Type(Qt::Key_Down);
    Type(Qt::Key_Down);
    Type(Qt::Key_Up);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->HoverBtn(), 2);
    EXPECT_EQ(test::SettingsOf(form).PaletteIndex, 0) << "moving chooses nothing";
    Type(Qt::Key_Space);
    EXPECT_EQ(test::SettingsOf(form).PaletteIndex, 2);
    EXPECT_EQ(test::SettingsOf(form).PenColor, Palette[2]);
    // The old button must come up as the new one goes down, or two colours would look chosen.
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(2), stDown);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(0), stFlat);
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 1u);
    // Four presses are enough to get from 2 to 6, the last of the seven buttons. The other six
    // must change nothing: the highlight doesn't wrap as the radio buttons do.
    for (int i = 0; i < 10; ++i) Type(Qt::Key_Down);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->HoverBtn(), 6) << "stops at the last";
    Type(Qt::Key_Tab);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->HoverBtn(), NoBtn) << "the highlight goes with the focus";

    // The same as the mouse's press of the same button.
    DrawingSettings byMouse = test::SettingsOf(form);
    // The copy just taken holds what the keys led to. The undo returns to the starting colour, so
    // the mouse press makes the same change from the same state.
    form->Undo();
    ClickPalette(2);
    EXPECT_TRUE(SameDrawing(test::SettingsOf(form), byMouse));
}

// ---- The editor ----

struct EditCase {
    // Also becomes the last part of the test's name, so it must be unique in the suite and hold
    // only characters a test name allows.
    const char* name;
    // A pointer to member, because the cases are built when the tests are registered, before any
    // window exists. Each test applies it to its own window's parts.
    ValueBox* WindowParts::*box;
    const char* typed;
    const char* shown;   // the box's text after Return; nullptr: refused
    const char* message; // what a refusal says
};

// Found by the test framework through the namespace of EditCase, so it has to stay beside it;
// without it a failing case would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Joins the keyboard helpers to the parameter, so each case gets a new fixture and starts with an
// empty history, which the absolute step counts in the test rely on.
class TypedValue : public KeyboardTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TypedValue, ReturnTakesGoodTextAsOneStepAndRefusesBadTextWithAMessage)
{
    const EditCase& c = GetParam();
    ValueBox* box = test::Parts(form).*c.box;
    TabTo(box);
    // Settings and text are both kept: an undo or a refusal has to leave the box showing the old
    // value, not merely the settings holding it.
    const DrawingSettings before = test::SettingsOf(form);
    const std::string text = box->Text().toStdString();
    Type(Qt::Key_F2);
    ASSERT_NE(EditorShown(), nullptr);
    EXPECT_EQ(EditorShown()->selectedText(), EditorShown()->text()) << "the value is selected, to be typed over";
    TypeText(QString::fromUtf8(c.typed));
    Type(Qt::Key_Return);
    if (c.shown) {
        EXPECT_THAT(errors, IsEmpty());
        // The shown text can differ from what was typed: 2.5 comes back as "2.5" with two spaces
        // after it, so the comparison must not trim.
        EXPECT_EQ(box->Text().toStdString(), c.shown);
        EXPECT_EQ(Focused(), box) << "the editor closes";
        EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 1u);
        EXPECT_EQ(test::Parts(form).msglabel->text(), "done") << "painted at once";
        EXPECT_TRUE(test::DifferentPixels(Shown(), test::ReferenceImage(test::SettingsOf(form))) == 0);
        Type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(SameDrawing(test::SettingsOf(form), before));
        EXPECT_EQ(box->Text().toStdString(), text);
    } else {
        // Fatal, since errors[0] is read next and an empty list would make that read invalid.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].toStdString(), c.message);
        // Full equality here and not SameDrawing as after the undo: a refused text must leave
        // every compared setting as it was.
        EXPECT_EQ(test::SettingsOf(form), before);
        EXPECT_EQ(box->Text().toStdString(), text);
        EXPECT_EQ(test::Parts(form).msglabel->text(), "") << "nothing painted";
        ASSERT_NE(EditorShown(), nullptr) << "the editor stays for the text to be mended";
        Type(Qt::Key_Escape);
        EXPECT_EQ(Focused(), box);
        EXPECT_EQ(test::SettingsOf(form), before);
        EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 0u);
    }
}

// Each refusal has its own ground. 1e39 is a number but is beyond the largest float, about 3.4e38,
// so it counts as not finite; 70000 is over 65535; 0.3 lies between the stages 0.2 and 0.5 and is
// not rounded to either. By contrast -1234.125 is exact in binary, so its text comes back
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TypedValue,
    ::testing::Values(EditCase{"A", &WindowParts::StaticText2, "2.5", "2.5  ", nullptr},
                      EditCase{"BBeyondTheStepping", &WindowParts::StaticText3, "-1234.125", "-1234.125", nullptr},
                      EditCase{"CNotANumber", &WindowParts::StaticText4, "abc", nullptr, "c takes a finite number, not \"abc\""},
                      EditCase{"DInfinite", &WindowParts::StaticText5, "1e39", nullptr, "d takes a finite number, not \"1e39\""},
                      EditCase{"Steps", &WindowParts::StaticText6, "650", "650", nullptr},
                      EditCase{"StepsTooMany", &WindowParts::StaticText6, "70000", nullptr,
                               "steps takes a whole number from 0 to 65535, not \"70000\""},
                      EditCase{"StepSize", &WindowParts::StaticText1, "0.05", "0.05", nullptr},
                      EditCase{"StepSizeNotAStage", &WindowParts::StaticText1, "0.3", nullptr,
                               "step size takes 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, "
                               "5.0 or 10.0, not \"0.3\""}),
    [](const ::testing::TestParamInfo<EditCase>& c) { return std::string(c.param.name); });

TEST_F(KeyboardTest, TheEditorStartsWithTheExactValueAndEscapeOrTabLeaveItUnchanged)
{
    test::SettingsOf(form).Coefficients[0] = 12.345678f;
    form->ShowValue(1);
    TabTo(test::Parts(form).StaticText2);
    Type(Qt::Key_Return); // Return on a value box opens the editor instead of painting
    ASSERT_NE(EditorShown(), nullptr);
    EXPECT_EQ(EditorShown()->text(), "12.345678");
    EXPECT_EQ(test::Parts(form).msglabel->text(), "");
    // Replaces the selected text, so there is a real change for Escape to throw away.
    TypeText("7");
    Type(Qt::Key_Escape);
    EXPECT_EQ(Focused(), test::Parts(form).StaticText2);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 12.345678f);

    // Return with the text as it was: the value stays bit for bit.
    Type(Qt::Key_F2);
    Type(Qt::Key_Return);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 12.345678f);
    // Accepting unchanged text must add no step, or the next undo would seem to do nothing.
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 0u);

    Type(Qt::Key_F2);
    TypeText("9");
    // Tab drops the typed 9 as Escape does, but moves on to the next box where Escape stays on
    // this one. Only Return takes a value.
    Type(Qt::Key_Tab);
    EXPECT_EQ(Focused(), test::Parts(form).StaticText3) << "Tab leaves the editor as it leaves the box";
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 12.345678f);

    // Away from the value boxes Return paints again.
    TabTo(test::Parts(form).smoothbox);
    Type(Qt::Key_Return);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
}

// ---- Assistive technology ----

QAccessibleInterface* Access(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

TEST_F(KeyboardTest, EveryControlHasANameAndTheValuesAreTold)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Controls that Tab can't reach are left out, so a new one is held to the rule as soon as
        // it accepts Tab focus.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        QAccessibleInterface* a = Access(w);
        ASSERT_NE(a, nullptr) << Name(w);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << Name(w) << " has no name";
    }

    const struct {
        QWidget* control;
        const char* name;
        const char* value;
    } values[] = {
        {test::Parts(form).StaticText1, "step size", "1.0"}, {test::Parts(form).StaticText2, "a", "0.0"},
        {test::Parts(form).StaticText5, "d", "0.0"},         {test::Parts(form).StaticText6, "steps", "400"},
        {test::Parts(form).VornArrayBtn1, "color", "white"},
    };
    for (const auto& v : values) {
        EXPECT_EQ(Access(v.control)->text(QAccessible::Name), v.name);
        EXPECT_EQ(Access(v.control)->text(QAccessible::Value), v.value) << v.name;
    }
    // The value goes from 0.0 to 1.0, one step of the starting step size. Asking again shows that
    // the value told is the current one.
    Click(test::Parts(form).StaticText2);
    EXPECT_EQ(Access(test::Parts(form).StaticText2)->text(QAccessible::Value), "1.0");
    ClickPalette(3);
    EXPECT_EQ(Access(test::Parts(form).VornArrayBtn1)->text(QAccessible::Value), "blue");

    QAccessibleInterface* palette = Access(test::Parts(form).VornArrayBtn1);
    // Fatal, because the loop below asks for children 0 to 6.
    ASSERT_EQ(palette->childCount(), 7);
    const char* colours[] = {"white", "red", "green", "blue", "yellow", "magenta", "cyan"};
    for (int n = 0; n < 7; ++n) {
        QAccessibleInterface* button = palette->child(n);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(QAccessible::Name), colours[n]);
        EXPECT_EQ(button->role(), QAccessible::RadioButton);
        // Button 3 is the one pressed above, so blue alone may be checked.
        EXPECT_EQ(bool(button->state().checked), n == 3) << colours[n];
        // indexOfChild has to be the inverse of child, so that a client can get from a button back
        // to its place in the palette.
        EXPECT_EQ(palette->indexOfChild(button), n);
    }

    const char* pens[] = {"ball", "cube", "frame", "ring"};
    for (CanvasWidget* preview : test::Parts(form).PenPreviews()) {
        QAccessibleInterface* a = Access(preview);
        // Pen tags run from 1 to 4 and the names from 0, hence the minus one. Pen 1, the ball, is
        // the one checked at the start.
        EXPECT_EQ(a->text(QAccessible::Name), pens[preview->Tag() - 1]);
        EXPECT_EQ(a->role(), QAccessible::RadioButton);
        EXPECT_EQ(bool(a->state().checked), preview->Tag() == 1);
    }
    for (RadioButton* radio : test::Parts(form).RadioButtons()) {
        EXPECT_EQ(Access(radio)->text(QAccessible::Name), QString("figure %1").arg(radio->Tag()));
    }
    EXPECT_THAT(Access(test::Parts(form).radiobutton1)->text(QAccessible::Description).toStdString(),
                HasSubstr("x = cos(at), y = sin(bt), z = sin(ct)"));
    EXPECT_EQ(Access(test::Parts(form).openBtn)->text(QAccessible::Name), "open settings");
    EXPECT_EQ(Access(test::Parts(form).openBtn)->role(), QAccessible::Button);
    EXPECT_EQ(Access(test::Parts(form).vorndataBtn)->text(QAccessible::Name), "visit website");
    EXPECT_EQ(Access(test::Parts(form).PaintBox1)->text(QAccessible::Name), "drawing area");
    EXPECT_EQ(Access(test::Parts(form).PaintBox1)->role(), QAccessible::Graphic);
    EXPECT_EQ(Access(test::Parts(form).smoothbox)->text(QAccessible::Name), "smooth");
    EXPECT_EQ(Access(test::Parts(form).SpeedButton1)->text(QAccessible::Name), "X");
}

TEST_F(KeyboardTest, AssistiveTechnologyStepsValuesAndPressesColoursAndPens)
{
    // The interface belongs to the accessible object, so it is used here and not deleted.
    QAccessibleActionInterface* box = Access(test::Parts(form).StaticText2)->actionInterface();
    ASSERT_NE(box, nullptr);
    box->doAction(QAccessibleActionInterface::increaseAction());
    box->doAction(QAccessibleActionInterface::increaseAction());
    box->doAction(QAccessibleActionInterface::decreaseAction());
    Tick();
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 1.0f);
    // The value goes 0, 1, 2, 1, and each action is a step of its own: three to undo although the
    // net change is one. Actions in quick succession are not merged.
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 3u);

    // Child 1 is the red button, with the same numbering as Palette. The action goes to the child,
    // as the palette holds seven buttons and a press needs one of them.
    QAccessibleActionInterface* red = Access(test::Parts(form).VornArrayBtn1)->child(1)->actionInterface();
    ASSERT_NE(red, nullptr);
    red->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(test::SettingsOf(form).PenColor, Palette[1]);

    Access(test::Parts(form).PaintBox5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // PaintBox5 is the fourth preview, since the previews start at PaintBox2, so the pen chosen is
    // 4. The checked state below must follow the setting.
    EXPECT_EQ(test::SettingsOf(form).PenShape, 4);
    EXPECT_TRUE(Access(test::Parts(form).PaintBox5)->state().checked);
    EXPECT_THAT(errors, IsEmpty());
}

} // namespace
} // namespace sinevane
