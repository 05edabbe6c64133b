// The window as part of the desktop, through real key, mouse and drop events:
// keys, undo and redo, dropped files, the clipboard, PNG images and honest
// failures of the desktop's address opener.
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

#include <cstring>
#include <functional>
#include <string>

#include "app/addresses.h"
#include "export/image_output.h"
#include "export/surface_view.h"
#include "core/settings_file.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using test::DifferentPixels;
using test::ReferenceImage;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Settings that differ from the start-up ones in every stored setting.
DrawingSettings Favourite()
{
    // PaletteIndex is left at its start value, so tests that load these settings take the expected
    // index from the window instead.
    DrawingSettings s;
    s.FigureType = 2;
    s.Coefficients = {1.0f, 3.0f, 3.0f, 5.0f};
    s.StepCount = 350;
    s.StepIndex = 7;
    // StepSize is looked up with the same index as StepIndex, so the two agree; changing one alone
    // would describe a state whose step box and index differ.
    s.StepSize = StepSizes[7];
    s.PenShape = 4;
    s.PenColor = 0x0000FFFF;
    s.Smooth = true;
    s.Grid = true;
    return s;
}

// The tests below share these helpers: one compares the whole window with a set of settings, one
// walks an undo and redo round trip, one turns a command's effects into text. The inherited lists
// of requests, urls and errors grow as the window reports things, so a test that counts entries
// after earlier ones clears them first.
class DesktopWindowTest : public test::WindowTest {
protected:
    // The returned path can go straight to Load or QUrl::fromLocalFile. The file lies wherever
    // Path puts the given name, so the caller picks the ending that the window will judge it by.
    QString WriteSettings(const char* name, const DrawingSettings& settings)
    {
        const QString path = Path(name);
        SaveSettingsFile(path.toStdString(), settings);
        return path;
    }

    // Every control shows `expected`, and the figure drawn for it is on the screen.
    void ExpectShown(const DrawingSettings& expected, const std::string& when)
    {
        // The trace puts the step's name on each failure below, which matters because the undo
        // tests call this many times in loops.
        SCOPED_TRACE(when);
        EXPECT_TRUE(SameDrawing(test::SettingsOf(form), expected));
        // Box i must show the text that ValueText gives for value i, up to and including the step
        // count. The cast to int makes a failure print a number, since a uint8_t would be streamed
        // as a character.
        for (uint8_t i = 0; i <= StepCountValue; ++i) {
            EXPECT_EQ(test::Parts(form).ValueBoxes()[i]->Text().toStdString(), *ValueText(expected, i)) << "box " << int(i);
        }
        EXPECT_EQ(test::Parts(form).smoothbox->isChecked(), expected.Smooth);
        EXPECT_EQ(test::Parts(form).gridbox->isChecked(), expected.Grid);
        // Each button is compared with the figure type, so an old choice left checked fails just
        // as the right one left unchecked does.
        for (RadioButton* radio : test::Parts(form).RadioButtons()) {
            EXPECT_EQ(radio->isChecked(), radio->Tag() == expected.FigureType);
        }
        EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(expected.PaletteIndex), stDown);
        // No pixel may differ from a picture drawn separately from the expected settings. Together
        // with the "done" status below this demands that an undo, redo or load paints the figure,
        // and does not merely change the controls.
        EXPECT_EQ(DifferentPixels(Shown(), ReferenceImage(expected)), 0);
        EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    }

    // The window must show `after` on entry, with `before` one step back. It ends on `after`
    // again, so a caller can go on with further changes. The second Ctrl+Z is not checked itself;
    // it only makes room for Ctrl+Y to redo the same step.
    void ExpectUndoRedo(const DrawingSettings& before, const DrawingSettings& after, const std::string& what)
    {
        Key(Qt::Key_Z, Qt::ControlModifier);
        ExpectShown(before, what + ": undone");
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ExpectShown(after, what + ": redone with Ctrl+Shift+Z");
        Key(Qt::Key_Z, Qt::ControlModifier);
        Key(Qt::Key_Y, Qt::ControlModifier);
        ExpectShown(after, what + ": redone with Ctrl+Y");
    }

    // What a user could see a command do, from a clean start.
    std::string Effect(const std::function<void()>& command)
    {
        // Everything a command can leave behind is reset first, so that two calls in a row start
        // alike and their texts can be compared.
        requests.clear();
        urls.clear();
        errors.clear();
        // The old figure is dropped and the area repainted before the command runs. Without this,
        // pixels from an earlier call could pass for the work of this one.
        renderer->ClearFigure();
        test::Parts(form).msglabel->setText("");
        test::Parts(form).PaintBox1->Invalidate();
        Settle();
        command();
        Settle();
        std::string effect;
        // Effects are gathered by kind, dialogs first, then addresses, errors, status and figure,
        // so the text does not depend on how the kinds were interleaved. Each request must offer
        // at least one file type, as the first one's pattern is quoted.
        for (const FileRequest& r : requests) {
            effect += "dialog '" + r.Title.toStdString() + "' for " + r.Types.front().Pattern.toStdString()
                      + (r.Save ? " to save; " : " to open; ");
        }
        for (const QUrl& u : urls) effect += "opened " + u.toString().toStdString() + "; ";
        for (const QString& e : errors) effect += "error " + e.toStdString() + "; ";
        if (!test::Parts(form).msglabel->text().isEmpty()) effect += "status " + test::Parts(form).msglabel->text().toStdString() + "; ";
        // A match with the reference picture counts only if the command also left a status text,
        // which was blanked above.
        if (DifferentPixels(Shown(), ReferenceImage(test::SettingsOf(form))) == 0 && !test::Parts(form).msglabel->text().isEmpty())
            effect += "shows the figure; ";
        return effect;
    }
};

// ---- Keys ----

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // A plain function pointer, filled from lambdas that capture nothing. The cases are built
    // before any window exists, so the button can only be looked up once the test has its form.
    QWidget* (*control)(TForm1&);
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Joins the window fixture with a KeyCase parameter, so each case runs as a test of its own with a
// fresh fixture.
class Keys : public DesktopWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, DoWhatTheirButtonsDo)
{
    const KeyCase& c = GetParam();
    // Coefficients are set directly, without clicks, so that the key and the button both have the
    // same figure to paint.
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    QWidget* control = c.control(*form);
    const std::string byKey = Effect([&] { Key(c.key, c.modifiers); });
    const std::string byMouse = Effect([&] { Click(control); });
    // Two commands that do nothing would give equal empty texts, so the key must be seen to have
    // had an effect before the comparison means anything.
    EXPECT_FALSE(byKey.empty()) << "the key did nothing";
    EXPECT_EQ(byKey, byMouse);
}

// The last argument turns each case's name into the end of the test's name, as in
// Window/Keys.DoWhatTheirButtonsDo/CtrlO. GoogleTest allows no plus sign there, hence the spelling
// of the names. The Enter case carries the keypad modifier that Qt attaches to keys of the number
// pad.
INSTANTIATE_TEST_SUITE_P(
    Window, Keys,
    ::testing::Values(
        KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, [](TForm1& f) -> QWidget* { return test::Parts(f).paintBtn; }},
        KeyCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier, [](TForm1& f) -> QWidget* { return test::Parts(f).paintBtn; }},
        KeyCase{"CtrlO", Qt::Key_O, Qt::ControlModifier, [](TForm1& f) -> QWidget* { return test::Parts(f).openBtn; }},
        KeyCase{"CtrlS", Qt::Key_S, Qt::ControlModifier, [](TForm1& f) -> QWidget* { return test::Parts(f).saveBtn; }},
        KeyCase{"CtrlE", Qt::Key_E, Qt::ControlModifier, [](TForm1& f) -> QWidget* { return test::Parts(f).saveImageBtn; }},
        KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, [](TForm1& f) -> QWidget* { return test::Parts(f).helpBtn; }}),
    [](const ::testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.name); });

TEST_F(DesktopWindowTest, KeysWorkWhileTheMouseIsOverAnyControl)
{
    // The pointer rests first on a value box and then on the drawing area; the keys must reach the
    // window's commands from both places.
    QTest::mouseMove(test::Parts(form).StaticText3, QPoint(5, 5));
    Key(Qt::Key_Return);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    QTest::mouseMove(test::Parts(form).PaintBox1, QPoint(400, 400));
    Key(Qt::Key_F1);
    EXPECT_EQ(urls.size(), 1u);
}

TEST_F(DesktopWindowTest, ReturnPaintsNothingWhileBusy)
{
    // The flag is raised by hand, with no real work running, so an empty status shows that Return
    // was turned away and not merely slow.
    test::SteppingOf(form).Busy = true;
    Key(Qt::Key_Return);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "");
}

TEST_F(DesktopWindowTest, CtrlQClosesTheWindow)
{
    // Without this check a window that was never shown would pass the test.
    ASSERT_TRUE(form->isVisible());
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(DesktopWindowTest, CtrlCPutsTheDrawingAreasPixelsOnTheClipboard)
{
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).paintBtn);
    // Emptying the clipboard first means the image read below can only come from Ctrl+C.
    QGuiApplication::clipboard()->clear();

    Key(Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(800, 800));
    EXPECT_EQ(DifferentPixels(copied, Shown()), 0);
    EXPECT_NE(DifferentPixels(copied, ReferenceImage(DrawingSettings{})), 0) << "not the bare pen: the check can fail";

    // After "clear" the copy is white, as the area is; the copy taken before
    // keeps its figure.
    Click(test::Parts(form).clearBtn);
    Settle();
    // The earlier copy still holds its figure while the area is now white, so well over a thousand
    // pixels must differ. A copy that shared the live surface would have turned white too.
    EXPECT_GT(DifferentPixels(copied, Shown()), 1000);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(DifferentPixels(QGuiApplication::clipboard()->image(), Shown()), 0);
}

// ---- Undo and redo ----

TEST_F(DesktopWindowTest, AHeldValueBoxIsOneStepHoweverLongItIsHeld)
{
    const DrawingSettings start = test::SettingsOf(form);
    Press(test::Parts(form).StaticText2);
    for (int i = 0; i < 6; ++i) Tick();
    Release(test::Parts(form).StaticText2);
    Tick(); // stops the timer
    // The press adds 1 at once and each of the six ticks adds 1 more, so box a goes from 0 to 7.
    // The tick after the release adds nothing.
    ASSERT_EQ(test::SettingsOf(form).Coefficients[0], 7.0f);
    const DrawingSettings held = test::SettingsOf(form);

    ExpectUndoRedo(start, held, "held box a");
    // The round trip ends redone, so the history again holds the whole hold as a single step.
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 1u);
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
}

TEST_F(DesktopWindowTest, EveryKindOfChangeIsOneStepToUndoAndRedo)
{
    const QString file = WriteSettings("favourite.q3d", Favourite());
    // The changes run in this order on one window, each from the state the one before it left, so
    // moving or adding an entry can leave a later one with nothing to alter.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"value box b, right button", [&] { Press(test::Parts(form).StaticText3, Qt::RightButton); Release(test::Parts(form).StaticText3, Qt::RightButton); }},
        {"step size", [&] { Press(test::Parts(form).StaticText1); Release(test::Parts(form).StaticText1); }},
        {"X", [&] { Click(test::Parts(form).SpeedButton1); }},
        {"palette colour", [&] { ClickPalette(3); }},
        {"pen", [&] { Click(test::Parts(form).PaintBox4); }},
        {"figure", [&] { Click(test::Parts(form).RadioButton3); }},
        {"smooth", [&] { Click(test::Parts(form).smoothbox); }},
        {"grid", [&] { Click(test::Parts(form).gridbox); }},
        {"loaded file", [&] { Load(file); }},
    };
    // Each change starts from a state the next one alters.
    Press(test::Parts(form).StaticText2);
    Release(test::Parts(form).StaticText2);
    // As in the test of the held box, the timer stops on the tick after the release, so the loop
    // starts with no box still counting.
    Tick();
    for (const auto& c : changes) {
        const DrawingSettings before = test::SettingsOf(form);
        const std::size_t steps = test::HistoryOf(form).UndoSteps();
        c.change();
        // A released box needs this tick for its timer to stop. It is sent after every change,
        // whatever its kind, so the entries need no special cases.
        Tick();
        Settle();
        ASSERT_FALSE(SameDrawing(test::SettingsOf(form), before)) << c.name << " changed nothing";
        // The count starts at 1, for the press on box a before the loop, and must rise by one each
        // time, reaching 10 after the nine changes.
        EXPECT_EQ(test::HistoryOf(form).UndoSteps(), steps + 1) << c.name;
        ExpectUndoRedo(before, test::SettingsOf(form), c.name);
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(DesktopWindowTest, UndoGoesBackThroughABoxXAColourAndAFileToTheStart)
{
    const QString file = WriteSettings("favourite.q3d", Favourite());
    // Holds a copy of the settings after each change: 0 is the start, 1 the held box, 2 the X, 3
    // the colour and 4 the loaded file.
    std::vector<DrawingSettings> states{test::SettingsOf(form)};
    Press(test::Parts(form).StaticText5);
    Tick();
    Tick();
    Release(test::Parts(form).StaticText5);
    Tick();
    states.push_back(test::SettingsOf(form));
    Click(test::Parts(form).SpeedButton1);
    states.push_back(test::SettingsOf(form));
    ClickPalette(5);
    states.push_back(test::SettingsOf(form));
    Load(file);
    states.push_back(test::SettingsOf(form));

    // The index is lowered in the condition, before the body runs. With five states i starts at 4,
    // and the body sees 3, 2, 1 and 0, the states that four undos should bring back.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        ExpectShown(states[i], "undone to state " + std::to_string(i));
    }
    Key(Qt::Key_Z, Qt::ControlModifier); // nothing further back
    ExpectShown(states[0], "at the start");
    // Redo starts from state 0, so the first Ctrl+Y must give state 1 and the fourth state 4. The
    // extra undo above must not have cost any of them.
    for (std::size_t i = 1; i < states.size(); ++i) {
        Key(Qt::Key_Y, Qt::ControlModifier);
        ExpectShown(states[i], "redone to state " + std::to_string(i));
    }
    // Loading kept the palette's button, and undoing the colour pressed the white one again.
    EXPECT_EQ(states[3].PaletteIndex, 5);
    EXPECT_EQ(states[4].PaletteIndex, 5);
    EXPECT_EQ(states[0].PaletteIndex, 0);
}

TEST_F(DesktopWindowTest, ANewChangeAfterAnUndoDropsTheRedo)
{
    Click(test::Parts(form).smoothbox);
    Key(Qt::Key_Z, Qt::ControlModifier);
    // The undo must have worked, or there would be no redo for the next click to drop.
    ASSERT_FALSE(test::SettingsOf(form).Smooth);
    Click(test::Parts(form).gridbox);
    const DrawingSettings withGrid = test::SettingsOf(form);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(SameDrawing(test::SettingsOf(form), withGrid));
    // The check box is looked at as well as the settings, since a redo that slipped through could
    // show in either.
    EXPECT_FALSE(test::Parts(form).smoothbox->isChecked());
}

TEST_F(DesktopWindowTest, WhatChangesNothingIsNoStep)
{
    ClickPalette(0);                  // already down
    Click(test::Parts(form).PaintBox2);           // the pen already chosen
    Click(test::Parts(form).radiobutton1);   // the figure already chosen
    Click(test::Parts(form).paintBtn);            // painting changes no setting
    // The file holds the very settings the window has, so loading it succeeds but alters nothing
    // and must not be recorded.
    Load(WriteSettings("start.q3d", test::SettingsOf(form)));
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 0u);
    // A file without the signature is ignored, and so is no step.
    QFile foreign(Path("foreign.q3d"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(64, 'x'));
    // Closing writes the buffered bytes out; a load before this could find an empty file.
    foreign.close();
    Load(foreign.fileName());
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 0u);
}

TEST_F(DesktopWindowTest, UndoWhileABoxIsHeldLetsTheBoxGo)
{
    Press(test::Parts(form).StaticText2);
    Tick();
    ASSERT_EQ(test::SettingsOf(form).Coefficients[0], 2.0f);
    // The mouse button is still down here, so the undo has to end the hold itself and take back
    // both increments, from 2 to 0.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 0.0f);
    Tick(); // no further step from the restored value
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 0.0f);
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
    Release(test::Parts(form).StaticText2);
    // The late release must add no step and drop no redo: Ctrl+Y still brings back the 2 reached
    // before the undo.
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 2.0f);
}

// ---- Dropped files ----

class Drop : public DesktopWindowTest {
protected:
    // A drag that enters over the drawing area and is dropped there; true
    // when the window took the drop.
    bool DropUrls(const QList<QUrl>& dropped)
    {
        // The events keep only a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls(dropped);
        // The events go to the window, not to the drawing area, so the middle of the 800 by 800
        // area is converted to the window's coordinates.
        const QPointF at = test::Parts(form).PaintBox1->mapTo(form.get(), QPointF(400, 400));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        // Qt sends no drop to a widget that refused the drag on entry, so the helper stops here
        // too. A false result can therefore mean a refusal at either stage.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        Settle();
        return drop.isAccepted();
    }
};

TEST_F(Drop, ASettingsFileLoadsAsOpenSettingsWould)
{
    // A space in the name and capitals in the ending must not keep the file from being recognised.
    const QString file = WriteSettings("Favourite Figure.Q3D", Favourite());
    ASSERT_TRUE(DropUrls({QUrl::fromLocalFile(file)}));
    DrawingSettings expected = Favourite();
    // Loading leaves the palette's pressed button alone, so the expected index comes from the
    // window; otherwise ExpectShown would look for the wrong button.
    expected.PaletteIndex = test::SettingsOf(form).PaletteIndex;
    ExpectShown(expected, "after the drop");
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_THAT(requests, IsEmpty()) << "no dialog";
    Key(Qt::Key_Z, Qt::ControlModifier);
    ExpectShown(DrawingSettings{}, "the drop undone");
}

TEST_F(Drop, AnUnreadableFileIsReportedAndChangesNothing)
{
    QFile shortFile(Path("short.q3d"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // That is 63 bytes, one fewer than the foreign files in the other tests have.
    shortFile.write(QByteArray(63, 's'));
    shortFile.close();
    // The drop itself is accepted, because the name looks right; the failure comes afterwards as
    // an error message.
    ASSERT_TRUE(DropUrls({QUrl::fromLocalFile(shortFile.fileName())}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr("short.q3d"));
    EXPECT_TRUE(SameDrawing(test::SettingsOf(form), DrawingSettings{}));
    EXPECT_EQ(test::Parts(form).msglabel->text(), "");
}

TEST_F(Drop, OtherThingsAreNotTaken)
{
    const QString a = WriteSettings("a.q3d", Favourite());
    const QString b = WriteSettings("b.q3d", Favourite());
    EXPECT_FALSE(DropUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)})) << "two files";
    for (const char* name : {"figure.bmp", "figure.gif", "figure.stl", "figure.txt"}) {
        const QString other = Path(name);
        // Each is a copy of a valid settings file, so only the ending of its name can be the
        // reason it is refused.
        QFile::copy(a, other);
        EXPECT_FALSE(DropUrls({QUrl::fromLocalFile(other)})) << name << " holds no settings";
    }
    EXPECT_FALSE(DropUrls({QUrl("https://www.sinevane.example/a.q3d")})) << "not on this computer";
    EXPECT_FALSE(DropUrls({})) << "no file";
    EXPECT_TRUE(SameDrawing(test::SettingsOf(form), DrawingSettings{}));
    // Refused drags are passed over silently, unlike a file that was taken and then could not be
    // used.
    EXPECT_THAT(errors, IsEmpty());
}

// A picture the window saved gives its figure back when dropped, or opened
// at the start, as a settings file does; one that carries no settings is named.
TEST_F(Drop, APictureTheWindowSavedBringsBackItsFigure)
{
    Load(WriteSettings("favourite.q3d", Favourite()));
    const QString start = WriteSettings("start.q3d", DrawingSettings{});
    for (const char* name : {"favourite.png", "favourite.webp", "favourite.svg"}) {
        // nextChoice is the answer the next file dialog gives, so it has to be set before the
        // click that opens the dialog.
        nextChoice = Path(name);
        Click(test::Parts(form).saveImageBtn);
    }
    ASSERT_THAT(errors, IsEmpty());
    DrawingSettings expected = Favourite();
    for (const char* name : {"favourite.png", "favourite.webp", "favourite.svg"}) {
        // Going back to the start settings before each picture gives the drop something to
        // restore. Without it a drop that did nothing would pass from the second name on.
        Load(start);
        ASSERT_FALSE(SameDrawing(test::SettingsOf(form), Favourite()));
        ASSERT_TRUE(DropUrls({QUrl::fromLocalFile(Path(name))})) << name;
        // The step size is the window's, not the figure's: the picture keeps none.
        expected.PaletteIndex = test::SettingsOf(form).PaletteIndex;
        expected.StepIndex = test::SettingsOf(form).StepIndex;
        expected.StepSize = test::SettingsOf(form).StepSize;
        ExpectShown(expected, name);
        EXPECT_THAT(errors, IsEmpty()) << name;
        // Chosen in "Open settings", as at the start, the same.
        Load(start);
        Load(Path(name));
        ExpectShown(expected, std::string("opened ") + name);
    }

    const QString plain = Path("plain.png");
    QImage(20, 20, QImage::Format_RGB32).save(plain);
    const DrawingSettings before = test::SettingsOf(form);
    ASSERT_TRUE(DropUrls({QUrl::fromLocalFile(plain)}));
    // The drop is taken, since a .png may carry settings, and only reading it shows that this one
    // has none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].toStdString(),
              "No settings were found in \"" + plain.toStdString() + "\": the picture carries none");
    EXPECT_TRUE(SameDrawing(test::SettingsOf(form), before));
}

// A source that offers to move the file could delete its own copy once the
// drop says "moved": a drop is only ever taken as a copy.
TEST_F(Drop, IsTakenAsACopyOnly)
{
    const QString file = WriteSettings("a.q3d", Favourite());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = test::Parts(form).PaintBox1->mapTo(form.get(), QPoint(400, 400));
    // A drag is taken whenever copying is among the offered actions, even if Shift asks for a
    // move. Offers of a move or a link alone are refused.
    const struct {
        const char* name;
        Qt::DropActions offered;
        Qt::KeyboardModifiers modifiers; // Shift asks for a move
        bool taken;
    } cases[] = {
        {"copy or move, a move asked for", Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, true},
        {"copy or move", Qt::CopyAction | Qt::MoveAction, Qt::NoModifier, true},
        {"move only", Qt::MoveAction, Qt::NoModifier, false},
        {"link only", Qt::LinkAction, Qt::NoModifier, false},
    };
    // Entry, movement and drop are all sent even after a refusal, unlike in DropUrls, so that each
    // of the three handlers is shown to decide correctly by itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDragEnterEvent enter(at, c.offered, &data, Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(form.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken);
        if (c.taken) {
            // With Shift held Qt proposes a move, so accepting the proposal as it stands would
            // report the wrong action to the source. The event must name a copy explicitly.
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        }
        QDragMoveEvent move(at, c.offered, &data, Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(form.get(), &move);
        EXPECT_EQ(move.isAccepted(), c.taken);
        if (c.taken) {
            EXPECT_EQ(move.dropAction(), Qt::CopyAction);
        }
        QDropEvent drop(at, c.offered, &data, Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(form.get(), &drop);
        Settle();
        EXPECT_EQ(drop.isAccepted(), c.taken);
        if (c.taken) {
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
    }
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_THAT(errors, IsEmpty());
}

// The open dialog passes over a file that is not a settings file without a
// word; a dropped one is named, and nothing changes.
TEST_F(Drop, AFileThatIsNotASettingsFileIsNamedAndChangesNothing)
{
    const QString foreign = Path("foreign.q3d");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, 'x'));
    file.close();
    ASSERT_TRUE(DropUrls({QUrl::fromLocalFile(foreign)}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].toStdString(), "\"" + foreign.toStdString() + "\" is not a Sinevane settings file");
    EXPECT_TRUE(SameDrawing(test::SettingsOf(form), DrawingSettings{}));
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 0u);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "");
    // No stamps means that nothing was drawn either, so the refusal came before any painting.
    EXPECT_EQ(renderer->StampsMade(), 0u);
}

// ---- Images ----

TEST_F(DesktopWindowTest, AnImageTakesTheFormatItsNameAsks)
{
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).paintBtn);
    const QImage shown = Shown();

    // Only the last ending counts, in any mix of capitals: "figure.png.bmp" is a bitmap and
    // "FIGURE.PNG" a PNG.
    const struct {
        const char* name;
        const char* format; // Qt's name of it; none: the program's own bitmap, byte for byte
        bool exact;         // this figure has more colours than a GIF palette holds
    } cases[] = {{"figure.png", "png", true},     {"FIGURE.PNG", "png", true},   {"figure.webp", "webp", true},
                 {"figure.Gif", "gif", false},    {"figure.bmp", nullptr, true}, {"figure.png.bmp", nullptr, true}};
    for (const auto& c : cases) {
        nextChoice = Path(c.name);
        Click(test::Parts(form).saveImageBtn);
        const QByteArray bytes = ReadFile(Path(c.name));
        if (c.format) {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            // The reader is given bytes and no file name, so the format it reports comes from the
            // contents, not from the ending.
            EXPECT_EQ(reader.format(), c.format) << c.name;
            const QImage image = reader.read();
            EXPECT_EQ(image.size(), shown.size()) << c.name;
            // A GIF may have to change colours to fit its palette, so only its format and size are
            // checked.
            if (c.exact) {
                EXPECT_EQ(DifferentPixels(image, shown), 0) << c.name;
            }
        } else {
            const std::vector<std::byte> bmp = EncodeImage(ImageFormat::Bmp, SurfaceView(renderer->FigureBitmap()));
            // The sizes must agree before memcmp runs, or it could read past the end of the
            // shorter buffer.
            ASSERT_EQ(std::size_t(bytes.size()), bmp.size()) << c.name;
            EXPECT_EQ(std::memcmp(bytes.constData(), bmp.data(), bmp.size()), 0) << c.name;
        }
    }
    EXPECT_THAT(errors, IsEmpty());

    // A name that asks for no format the program writes.
    for (const char* name : {"figure", "figure.jpg"}) {
        errors.clear();
        nextChoice = Path(name);
        Click(test::Parts(form).saveImageBtn);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_THAT(errors[0].toStdString(), HasSubstr("the name must end in .bmp, .png, .webp, .gif, .svg, .stl or .obj"));
        // A refused name must not leave even an empty file behind.
        EXPECT_FALSE(QFileInfo::exists(Path(name)));
    }
}

TEST_F(DesktopWindowTest, AFailedPngSaveIsReportedAndLeavesWhatWasThere)
{
    Click(test::Parts(form).paintBtn);
    // A folder that already has the chosen name makes the save fail; the second name fails because
    // its parent folder does not exist.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    for (const char* name : {"taken.png", "no-such-folder/figure.png"}) {
        errors.clear();
        nextChoice = Path(name);
        Click(test::Parts(form).saveImageBtn);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_THAT(errors[0].toStdString(), HasSubstr(name));
    }
    EXPECT_TRUE(QFileInfo(Path("taken.png")).isDir());
    // The folder must still be empty, so a failed save may leave no partial file inside it, and
    // the missing parent must not have been created.
    EXPECT_THAT(QDir(Path("taken.png")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("no-such-folder")));
}

// ---- Addresses the desktop cannot open ----

TEST_F(DesktopWindowTest, APageTheDesktopCannotOpenIsReportedWithItsAddress)
{
    // From here on the desktop's opener reports failure. Each address is still recorded in urls,
    // which lets the messages be compared with what was asked for.
    opens = false;
    Click(test::Parts(form).helpBtn);
    Click(test::Parts(form).vorndataBtn);
    Key(Qt::Key_F1);
    // Three commands give three attempts and three errors in the same order: the help button, the
    // second button, then F1. Each message is matched with the address at its own index.
    ASSERT_EQ(urls.size(), 3u);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr(urls[0].toString().toStdString()));
    EXPECT_TRUE(test::IsLogoAddress(urls[1]));
    EXPECT_THAT(errors[1].toStdString(), HasSubstr(urls[1].toString().toStdString()));
    EXPECT_THAT(errors[2].toStdString(), HasSubstr(urls[2].toString().toStdString()));
    EXPECT_THAT(urls[0].toString().toStdString(), HasSubstr("help/index.html"));
}

} // namespace
} // namespace sinevane
