// Values typed into the window's boxes through real key events: a value wider
// than its box keeps its front and shows where it is cut, and a value typed
// while a failed figure holds the window is refused with a message, not lost.
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>

#include <limits>
#include <string>

#include "core/settings_file.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

class TypedValuesTest : public test::WindowTest {
protected:
    void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), Qt::Key(key), modifiers);
        Settle();
    }

    static QWidget* Focused() { return QApplication::focusWidget(); }
    static QLineEdit* EditorShown() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    void TabTo(QWidget* w)
    {
        for (int i = 0; i < 40 && Focused() != w; ++i) Type(Qt::Key_Tab);
        ASSERT_EQ(Focused(), w) << "not reached with Tab";
    }

    // F2 on the box, the text typed over the value, and Return.
    void Enter(ValueBox* box, const QString& text)
    {
        TabTo(box);
        Type(Qt::Key_F2);
        ASSERT_NE(EditorShown(), nullptr) << "F2 opens the editor";
        QTest::keyClicks(EditorShown(), text);
        Settle();
        Type(Qt::Key_Return);
    }
};

// The inside of a box, as the screen gets it.
QImage Inside(ValueBox& box) { return box.grab().toImage().copy(box.contentsRect()).convertToFormat(QImage::Format_RGB32); }

// The inside of a box made as `like` is, given `text` to show.
QImage InsideShowing(const ValueBox& like, const QString& text)
{
    ValueBox box;
    box.setFixedSize(like.size());
    box.setFont(like.font());
    box.SetColor(like.Color());
    box.SetTextColor(like.TextColor());
    box.SetText(text);
    return Inside(box);
}

struct WideCase {
    const char* name;
    const char* typed;
    const char* text;   // the box's text: the value, padded
    const char* drawn;  // what the box shows of it
    bool cut;           // the tooltip holds the whole value
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class WideValue : public TypedValuesTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideValue, KeepsItsFrontAndShowsWhereItIsCut)
{
    const WideCase& c = GetParam();
    ValueBox* box = test::Parts(form).StaticText2; // a
    Enter(box, QString::fromUtf8(c.typed));
    ASSERT_THAT(errors, IsEmpty());
    ASSERT_EQ(box->Text().toStdString(), c.text);
    Type(Qt::Key_Tab); // no focus frame over the text

    const QImage shown = Inside(*box);
    EXPECT_EQ(test::DifferentPixels(shown, InsideShowing(*box, QString::fromUtf8(c.drawn))), 0)
        << "the box shows \"" << c.drawn << "\"";
    const QString value = QString::fromUtf8(c.text).trimmed();
    EXPECT_EQ(box->toolTip(), c.cut ? value : QString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value), value) << "always the whole value";
}

// In the window's font eleven characters do not fit a box: nine do.
INSTANTIATE_TEST_SUITE_P(
    Values, WideValue,
    ::testing::Values(WideCase{"Fits", "2.5", "2.5  ", "2.5  ", false},
                      WideCase{"FitsExactly", "1234.5678", "1234.5677", "1234.5677", false},
                      WideCase{"Negative", "-1234.5678", "-1234.5677", "-1234.56\u2026", true},
                      WideCase{"Large", "123456789", "123456792.0  ", "12345679\u2026", true},
                      WideCase{"OnlyThePaddingDoesNotFit", "-12345.5", "-12345.5  ", "-12345.5", false}),
    [](const ::testing::TestParamInfo<WideCase>& c) { return std::string(c.param.name); });

// A value that fits again after a cut one is drawn as ever, and says no more
// in its tooltip than the box shows.
TEST_F(TypedValuesTest, AValueThatFitsAfterACutOneIsDrawnAsEver)
{
    ValueBox* box = test::Parts(form).StaticText3; // b
    const QImage before = Inside(*box);
    Enter(box, "-98765.4321");
    EXPECT_EQ(box->toolTip(), "-98765.4297"); // as single precision holds it
    Type(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(box->Text(), "0.0  ");
    EXPECT_EQ(box->toolTip(), "");
    Type(Qt::Key_Tab);
    TabTo(test::Parts(form).StaticText5);
    EXPECT_EQ(test::DifferentPixels(Inside(*box), before), 0);
}

TEST_F(TypedValuesTest, AValueTypedAfterAFailedFigureIsRefusedWithWhatToDo)
{
    DrawingSettings broken;
    broken.Coefficients[0] = std::numeric_limits<float>::quiet_NaN();
    SaveSettingsFile(Path("nan.q3d").toStdString(), broken);
    Load(Path("nan.q3d"));
    ASSERT_EQ(errors.size(), 1u) << "the figure fails";
    ASSERT_EQ(test::Parts(form).msglabel->text(), "busy...");
    const DrawingSettings held = test::SettingsOf(form);

    Enter(test::Parts(form).StaticText3, "5");
    ASSERT_EQ(errors.size(), 2u) << "the value is refused aloud";
    EXPECT_EQ(errors[1].toStdString(),
              "The last figure could not be drawn, so no value is taken until the window is cleared: press "
              "\"clear\" and type the value again, or \"X\" to set the coefficients back to 0.");
    EXPECT_TRUE(MakeSettingsRecord(test::SettingsOf(form)) == MakeSettingsRecord(held)) << "a NaN stays a NaN";
    EXPECT_TRUE(test::SteppingOf(form).Busy);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "busy...");
    ASSERT_NE(EditorShown(), nullptr) << "the typed text stays in the editor";
    EXPECT_EQ(EditorShown()->text(), "5");

    // As the message says: "clear", then the value again, here the one that
    // was no number.
    QTest::mouseClick(test::Parts(form).clearBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(EditorShown(), nullptr) << "the editor closes as the focus leaves";
    Enter(test::Parts(form).StaticText2, "3");
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 3.0f);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    EXPECT_FALSE(test::SteppingOf(form).Busy);
}

} // namespace
} // namespace sinevane
