/*
 * Drives the array-button control inside a real Qt window and checks its geometry, its state
 * bytes, the events it fires and the pixels it draws. The fixture's four callbacks append text to
 * one shared log, so a test compares the exact order of events with a list of strings. Setters may
 * be called before Show, which exposes the window, parks the pointer and empties the log; mouse
 * moves and pixel reads come after it. Pixel tests read the control's canvas and compare it with
 * entries of BtnColors or with a reference drawing.
 */
#include "controls/vorn_array_btn.h"
#include "host_window.h"

#include <gtest/gtest.h>

#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace sinevane {

// Readable failure output for the rectangles.
void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}

namespace {

const char* StatusName(TBtnStatus s)
{
    // There is no default label, so a value outside the four statuses ends at the "?" below
    // instead of passing for a real one.
    switch (s) {
    case stHidden: return "hidden";
    case stFlat: return "flat";
    case stDown: return "down";
    case stHI: return "hi";
    }
    return "?";
}

// The host window's colour, which the pixel tests expect wherever the control draws nothing of its
// own, as in the gaps between buttons.
const QColor Background(50, 60, 70);

// Counts paint notifications, so a test can wait for a full repaint.
class CountingArrayBtn : public TVornArrayBtn {
public:
    using TVornArrayBtn::TVornArrayBtn;
    int paints = 0;

protected:
    void Paint() override
    {
        // Counted before the drawing starts, yet a waiting test sees the new count only after
        // Paint has returned, because everything runs on one thread and the wait checks between
        // events.
        ++paints;
        TVornArrayBtn::Paint();
    }
};

// A shown window with one control in it; every event the control fires is
// written to `log` in the order it came.
class ArrayBtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MakeHostWindow(window, Background, QSize(400, 300));
        // The window is the parent and deletes the control with itself, so btn is a plain pointer
        // that must not be deleted here.
        btn = new CountingArrayBtn(&window);
        btn->move(OriginX, OriginY);
        // The status is logged as the callback receives it, for example "paint 0 hi", so a log
        // entry proves the status a button was drawn with and not just that it was drawn.
        btn->onBtnPaint = [this](TVornArrayBtn* sender, uint8_t n, TBtnStatus s) {
            EXPECT_EQ(sender, static_cast<TVornArrayBtn*>(btn));
            log.push_back("paint " + std::to_string(n) + " " + StatusName(s));
        };
        btn->onBtnChange = [this](TVornArrayBtn* sender, uint8_t n, TBtnStatus s, Qt::MouseButton b) {
            EXPECT_EQ(sender, static_cast<TVornArrayBtn*>(btn));
            log.push_back("change " + std::to_string(n) + " " + StatusName(s) + " "
                          + (b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "other"));
        };
        btn->OnEnter = [this](TVornArrayBtn* sender) {
            EXPECT_EQ(sender, static_cast<TVornArrayBtn*>(btn));
            log.push_back("enter");
        };
        btn->OnLeave = [this](TVornArrayBtn* sender) {
            EXPECT_EQ(sender, static_cast<TVornArrayBtn*>(btn));
            log.push_back("leave");
        };
    }

    // One column of seven 22-pixel buttons with a gap of 1 and no border. The button tops are 23
    // apart, so button n starts at y = 23 * n, which the hit test and 3D cases rely on.
    void UsePalette()
    {
        btn->SetRows(7);
        btn->SetColumns(1);
        btn->SetBtnWidth(22);
        btn->SetBtnHeight(22);
        btn->SetBtnSpacing(1);
        btn->SetBorder(0);
        btn->SetBtnShape(bs3D);
        btn->SetBtnEdge(2);
    }

    // A failed ASSERT in this helper leaves only the helper, not the test that called it. The log
    // is emptied last, so the paints and pointer events of showing the window never appear in a
    // test's expected list.
    void Show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Qt drops a move to where the pointer already is; start each test
        // away from every place a test moves to.
        QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
        QCoreApplication::processEvents();
        log.clear();
    }

    // Waits for the full repaint already asked for.
    bool NextPaint()
    {
        // The count is taken first, so only a paint that starts after this call ends the wait. If
        // none comes within 2000 ms the result is false.
        const int before = btn->paints;
        return QTest::qWaitFor([&] { return btn->paints > before; }, 2000);
    }

    // A full paint also clears the hovered button, so a test that needs a highlight has to move
    // the pointer after this call, not before it.
    void Repaint()
    {
        btn->Invalidate();
        ASSERT_TRUE(NextPaint());
    }

    // In the control's own coordinates, as QTest expects for a position in btn. With the default
    // layout button 0 spans (10, 10) to (50, 40) and gives (30, 25).
    QPoint Centre(uint8_t n) const
    {
        const TRect r = btn->BtnRect(n);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    void MoveTo(QPoint p) { QTest::mouseMove(btn, p); }
    // Right of the control by 40 pixels and, at y = 5, above its top at 15, so the point stays
    // outside whatever the control's height.
    void MoveOutside() { QTest::mouseMove(&window, QPoint(OriginX + btn->width() + 40, 5)); }

    // Reads the control's own canvas rather than the screen, so other windows and the desktop's
    // scaling of colours have no part in the result.
    QColor At(int x, int y) { return btn->Canvas().Pixel(x, y); }

    static constexpr int OriginX = 20, OriginY = 15;
    QWidget window;
    CountingArrayBtn* btn = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// ---- construction and geometry --------------------------------------------

TEST_F(ArrayBtnTest, NewControlHasFourRaisedButtons)
{
    // Width is (40 + 5) * 2 + 2 * 10 - 5 = 105 and height is (30 + 5) * 2 + 2 * 10 - 5 = 85: the
    // border counts on both sides, and the spacing after the last button is taken off again.
    EXPECT_EQ(btn->size(), QSize(105, 85));
    EXPECT_EQ(btn->Rows(), 2);
    EXPECT_EQ(btn->Columns(), 2);
    EXPECT_EQ(btn->BtnWidth(), 40);
    EXPECT_EQ(btn->BtnHeight(), 30);
    EXPECT_EQ(btn->BtnSpacing(), 5);
    EXPECT_EQ(btn->Border(), 10);
    EXPECT_EQ(btn->BtnEdge(), 1);
    EXPECT_EQ(btn->BtnShape(), bs3D);
    EXPECT_EQ(btn->HoverBtn(), NoBtn);
    // A raised button in use reads 0x50 and an unused slot reads 0; the first four slots are in
    // use because the grid starts as 2 by 2.
    for (int i = 0; i < BtnSlots; ++i)
        EXPECT_EQ(btn->BtnState()[std::size_t(i)], i < 4 ? 0x50 : 0x00) << "slot " << i;
    EXPECT_EQ(btn->BtnStatus(NoBtn), stHidden);
    EXPECT_TRUE(log.empty());
}

TEST_F(ArrayBtnTest, PaletteConfiguration)
{
    UsePalette();
    // Seven rows of 22 with a gap of 1 give 7 * 23 - 1 = 160. The last button therefore ends
    // exactly at the control's lower side, as the rectangle of button 6 shows.
    EXPECT_EQ(btn->size(), QSize(22, 160));
    EXPECT_EQ(btn->BtnRect(0), (TRect{0, 0, 22, 22}));
    EXPECT_EQ(btn->BtnRect(6), (TRect{0, 138, 22, 160}));
    // A slot not in use lies where its row would be, outside the grid.
    EXPECT_EQ(btn->BtnRect(7), (TRect{0, 161, 22, 183}));
}

TEST_F(ArrayBtnTest, BtnRectCountsRowByRow)
{
    // Numbers run along a row first: button 1 is one column step of 45 to the right of button 0,
    // and button 3 is also one row step of 35 down.
    EXPECT_EQ(btn->BtnRect(0), (TRect{10, 10, 50, 40}));
    EXPECT_EQ(btn->BtnRect(1), (TRect{55, 10, 95, 40}));
    EXPECT_EQ(btn->BtnRect(3), (TRect{55, 45, 95, 75}));
}

// Each case lists all five properties, so a setter that disturbs one it should leave alone fails
// too. The assign member is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct ClampCase {
    const char* name;
    void (*assign)(TVornArrayBtn&);
    int rows, columns, width, height, edge;
};

TEST_F(ArrayBtnTest, PropertiesAreBroughtIntoRange)
{
    // The table pins the limits: sizes of at least 10, an edge of 1 or 2, and at most 48 buttons.
    // When rows times columns would pass 48, the value just set is kept and the other falls to 1:
    // 24 * 2 = 48 fits, but 25 * 2 = 50 leaves 25 rows of 1 column.
    const ClampCase cases[] = {
        {"BtnWidth 5", [](TVornArrayBtn& b) { b.SetBtnWidth(5); }, 2, 2, 10, 30, 1},
        {"BtnHeight 0", [](TVornArrayBtn& b) { b.SetBtnHeight(0); }, 2, 2, 40, 10, 1},
        {"BtnHeight 10", [](TVornArrayBtn& b) { b.SetBtnHeight(10); }, 2, 2, 40, 10, 1},
        {"BtnEdge 0", [](TVornArrayBtn& b) { b.SetBtnEdge(0); }, 2, 2, 40, 30, 1},
        {"BtnEdge 7", [](TVornArrayBtn& b) { b.SetBtnEdge(7); }, 2, 2, 40, 30, 2},
        {"Rows 0", [](TVornArrayBtn& b) { b.SetRows(0); }, 1, 2, 40, 30, 1},
        {"Rows 24", [](TVornArrayBtn& b) { b.SetRows(24); }, 24, 2, 40, 30, 1},
        {"Rows 25", [](TVornArrayBtn& b) { b.SetRows(25); }, 25, 1, 40, 30, 1},
        {"Rows 60", [](TVornArrayBtn& b) { b.SetRows(60); }, 48, 1, 40, 30, 1},
        {"Columns 0", [](TVornArrayBtn& b) { b.SetColumns(0); }, 2, 1, 40, 30, 1},
        {"Columns 255", [](TVornArrayBtn& b) { b.SetColumns(255); }, 1, 48, 40, 30, 1},
        {"Rows 5 then Columns 10",
         [](TVornArrayBtn& b) {
             b.SetRows(5);
             // 5 * 10 = 50 is over the limit, so the later assignment wins and the 5 rows set
             // before it drop to 1.
             b.SetColumns(10);
         },
         1, 10, 40, 30, 1},
    };
    for (const ClampCase& cc : cases) {
        // A fresh control for each case, so every expected value starts from the defaults of 2, 2,
        // 40, 30 and 1.
        TVornArrayBtn b;
        cc.assign(b);
        EXPECT_EQ(b.Rows(), cc.rows) << cc.name;
        EXPECT_EQ(b.Columns(), cc.columns) << cc.name;
        EXPECT_EQ(b.BtnWidth(), cc.width) << cc.name;
        EXPECT_EQ(b.BtnHeight(), cc.height) << cc.name;
        EXPECT_EQ(b.BtnEdge(), cc.edge) << cc.name;
        // The size must follow the corrected values, not the ones asked for: a width of 5 becomes
        // 10, and the control is (10 + 5) * 2 + 20 - 5 = 45 wide.
        EXPECT_EQ(b.width(), (cc.width + 5) * cc.columns + 20 - 5) << cc.name;
        EXPECT_EQ(b.height(), (cc.height + 5) * cc.rows + 20 - 5) << cc.name;
        for (int i = 0; i < BtnSlots; ++i)
            ASSERT_EQ(b.BtnState()[std::size_t(i)], i < cc.rows * cc.columns ? 0x50 : 0) << cc.name << " slot " << i;
    }
}

TEST_F(ArrayBtnTest, SpacingAndBorderResize)
{
    btn->SetBtnSpacing(0);
    // Without spacing the width is 2 * 40 + 2 * 10 = 100. Taking the border away leaves 80, and a
    // border of 255 adds 510 to that, so the largest byte value must not wrap in the sum.
    EXPECT_EQ(btn->size(), QSize(100, 80));
    btn->SetBorder(0);
    EXPECT_EQ(btn->size(), QSize(80, 60));
    btn->SetBorder(255);
    EXPECT_EQ(btn->size(), QSize(590, 570));
}

// ---- hit test and hover ---------------------------------------------------

TEST_F(ArrayBtnTest, HotAreaLeavesOutEdgesAndGaps)
{
    UsePalette();
    Show();
    // Across button 0 at its middle row, and down the column at its middle.
    for (int x = 0; x <= 22; ++x) {
        MoveTo(QPoint(x, 11));
        // The hot part leaves out the 2-pixel edge and one more pixel on each side, so 3 to 19 of
        // the 22 positions count.
        EXPECT_EQ(btn->HoverBtn(), x >= 3 && x <= 19 ? 0 : NoBtn) << "x = " << x;
    }
    for (int y = 20; y <= 48; ++y) {
        MoveTo(QPoint(11, y));
        // Button 1 starts at 23, so its hot rows are 23 + 3 = 26 to 23 + 19 = 42, and 20 to 25
        // belong to no button.
        const uint8_t expected = (y >= 3 && y <= 19) ? 0 : (y >= 26 && y <= 42) ? 1 : NoBtn;
        EXPECT_EQ(btn->HoverBtn(), expected) << "y = " << y;
    }
}

TEST_F(ArrayBtnTest, PositionsLeftOfTheGridAreNeverHot)
{
    UsePalette();
    Show();
    // Held in a gap, the control keeps the mouse and sees negative positions;
    // a remainder taken toward minus infinity would find buttons there.
    MoveTo(QPoint(11, 22));
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(11, 22));
    // With a step of 23, a remainder toward minus infinity would turn -20 into 3 and -12 into 11,
    // both hot. The last point, y = 34, lies 11 pixels into button 1 and shows that hovering still
    // works while the mouse button is held.
    for (const QPoint p : {QPoint(-20, 11), QPoint(-12, 11), QPoint(11, -20), QPoint(-20, -20), QPoint(11, 34)}) {
        MoveTo(p);
        EXPECT_EQ(btn->HoverBtn(), p.y() == 34 ? 1 : NoBtn) << p.x() << "," << p.y();
    }
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(11, 34));
}

TEST_F(ArrayBtnTest, HoverRedrawsOnlyTheButtonsThatChange)
{
    Show();
    MoveTo(Centre(0));
    EXPECT_EQ(btn->cursor().shape(), Qt::PointingHandCursor);
    MoveTo(Centre(0) + QPoint(1, 1)); // same button: nothing
    MoveTo(Centre(3));
    MoveTo(QPoint(52, 20)); // the gap between columns
    EXPECT_EQ(btn->cursor().shape(), Qt::ArrowCursor);
    // The button being left is redrawn flat before the new one is highlighted, and a move within
    // one button adds nothing. The gap lies between x = 50 and 55, so 52 only ends the highlight
    // of button 3.
    EXPECT_EQ(log, (Log{"enter", "paint 0 hi", "paint 0 flat", "paint 3 hi", "paint 3 flat"}));
}

TEST_F(ArrayBtnTest, ADownButtonShowsTheHandButIsNotHighlighted)
{
    Show();
    btn->PressBtn(2);
    log.clear();
    MoveTo(Centre(2));
    EXPECT_EQ(btn->HoverBtn(), 2);
    EXPECT_EQ(btn->cursor().shape(), Qt::PointingHandCursor);
    MoveTo(Centre(0));
    // Neither entering nor leaving button 2 draws it: a down button keeps its look, though
    // HoverBtn and the cursor still follow the pointer.
    EXPECT_EQ(log, (Log{"enter", "paint 0 hi"}));
}

TEST_F(ArrayBtnTest, LeavingFromAHighlightedButtonKeepsTheHand)
{
    Show();
    MoveTo(Centre(1));
    log.clear();
    MoveOutside();
    EXPECT_EQ(log, (Log{"paint 1 flat", "leave"}));
    EXPECT_EQ(btn->HoverBtn(), NoBtn);
    // Leaving clears the hovered button but not the cursor; only a move to a spot between buttons
    // inside the control brings the arrow back.
    EXPECT_EQ(btn->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ArrayBtnTest, LeavingFromADownButtonDoesNotRedrawIt)
{
    Show();
    btn->PressBtn(1);
    MoveTo(Centre(1));
    log.clear();
    MoveOutside();
    EXPECT_EQ(log, (Log{"leave"}));
}

// ---- pressing -------------------------------------------------------------

TEST_F(ArrayBtnTest, OnePressPaintsThenReleasesThenReports)
{
    Show();
    btn->PressBtn(3);
    MoveTo(Centre(0));
    log.clear();
    QTest::mousePress(btn, Qt::LeftButton, {}, Centre(0));
    QTest::mouseRelease(btn, Qt::LeftButton, {}, Centre(0));
    // The order is part of the contract: the new button goes down, the old one comes up, and the
    // change is reported last, so a handler of onBtnChange finds both states settled. The release
    // adds no entry.
    EXPECT_EQ(log, (Log{"paint 0 down", "paint 3 flat", "change 0 down left"}));
    EXPECT_EQ(btn->BtnStatus(0), stDown);
    EXPECT_EQ(btn->BtnStatus(3), stFlat);
    // A down button reads 0x90 in its state byte, and the one it replaced is back at the raised
    // 0x50.
    EXPECT_EQ(btn->BtnState()[0], 0x90);
    EXPECT_EQ(btn->BtnState()[3], 0x50);
}

TEST_F(ArrayBtnTest, EveryMouseButtonPressesAndIsPassedOn)
{
    struct Case {
        Qt::MouseButton button;
        const char* name;
    };
    for (const Case c : {Case{Qt::RightButton, "right"}, Case{Qt::MiddleButton, "other"}}) {
        Show();
        // The first pass leaves button 2 down, and pressing a down button does nothing, so without
        // this the second pass would log no press.
        btn->SetRows(2); // all raised again
        MoveTo(Centre(2));
        log.clear();
        QTest::mouseClick(btn, c.button, {}, Centre(2));
        EXPECT_EQ(log, (Log{"paint 2 down", std::string("change 2 down ") + c.name}));
        MoveOutside();
    }
}

TEST_F(ArrayBtnTest, PressingADownButtonDoesNothing)
{
    Show();
    MoveTo(Centre(1));
    QTest::mouseClick(btn, Qt::LeftButton, {}, Centre(1));
    log.clear();
    QTest::mouseClick(btn, Qt::LeftButton, {}, Centre(1));
    // Qt reports the second press of a double click as an event of its own, so that path is tried
    // as well as the plain press.
    QTest::mouseDClick(btn, Qt::LeftButton, {}, Centre(1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(btn->BtnStatus(1), stDown);
}

TEST_F(ArrayBtnTest, PressOutsideAnyButtonDoesNothing)
{
    Show();
    MoveTo(QPoint(52, 20));
    log.clear();
    QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(52, 20));
    EXPECT_TRUE(log.empty());
    for (uint8_t n = 0; n < 4; ++n)
        EXPECT_EQ(btn->BtnStatus(n), stFlat);
}

TEST_F(ArrayBtnTest, PressAfterAPaintWithoutAMoveDoesNothing)
{
    Show();
    MoveTo(Centre(0));
    ASSERT_EQ(btn->HoverBtn(), 0);
    Repaint();
    // The paint has forgotten the hovered button, and a press acts on that button rather than on
    // its own position. Until the pointer moves again, a click at the same place therefore finds
    // nothing to press.
    ASSERT_EQ(btn->HoverBtn(), NoBtn);
    log.clear();
    QTest::mouseClick(btn, Qt::LeftButton, {}, Centre(0)); // same place: no move
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(btn->BtnStatus(0), stFlat);
}

TEST_F(ArrayBtnTest, PressBtnFromCode)
{
    Show();
    btn->PressBtn(1);
    // A press from code draws like one from the mouse but fires no change event; only the paints
    // are logged, again with the new button before the old.
    EXPECT_EQ(log, (Log{"paint 1 down"}));
    log.clear();
    btn->PressBtn(2);
    EXPECT_EQ(log, (Log{"paint 2 down", "paint 1 flat"}));
    log.clear();
    btn->PressBtn(2); // already down
    btn->PressBtn(4); // not in use
    btn->PressBtn(NoBtn);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(btn->BtnStatus(4), stHidden);
}

// A control with no parent that was never shown must still take a press and an edge change,
// although both draw at once on a visible control.
TEST_F(ArrayBtnTest, PressBtnBeforeShowingIsHarmless)
{
    TVornArrayBtn lonely;
    lonely.PressBtn(0);
    lonely.SetBtnEdge(2);
    EXPECT_EQ(lonely.BtnStatus(0), stDown);
}

TEST_F(ArrayBtnTest, AssigningRowsRaisesEvenWhenUnchanged)
{
    Show();
    btn->PressBtn(1);
    const TRect r = btn->BtnRect(1);
    // Entry 1 of BtnColors is the face of a down button and entry 0 that of a raised one. The
    // sample point, 5 pixels in from the corner, is clear of the edge.
    const QColor downFace = FromColorRef(BtnColors[1]);
    ASSERT_EQ(At(r.Left + 5, r.Top + 5), downFace);
    log.clear();
    btn->SetRows(2);
    btn->SetColumns(2);
    EXPECT_EQ(btn->BtnStatus(1), stFlat);
    EXPECT_EQ(btn->BtnState()[1], 0x50);
    // Same size: nothing drawn until the next paint.
    QCoreApplication::processEvents();
    // The state changes immediately while the picture stays old: the button already counts as
    // raised, but its pixels show the down face until a repaint.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(At(r.Left + 5, r.Top + 5), downFace);
    Repaint();
    EXPECT_EQ(At(r.Left + 5, r.Top + 5), FromColorRef(BtnColors[0]));
}

TEST_F(ArrayBtnTest, BtnEdgeRedrawsEveryButtonAtOnce)
{
    Show();
    btn->PressBtn(2);
    log.clear();
    btn->SetBtnEdge(2);
    // Logged before any event is processed, so the setter draws by itself, in slot order, and
    // button 2 keeps its down look.
    EXPECT_EQ(log, (Log{"paint 0 flat", "paint 1 flat", "paint 2 down", "paint 3 flat"}));
    const TRect r = btn->BtnRect(0);
    // The second pixel from the left belongs to the edge only now that the edge is 2 wide; before,
    // the face began there.
    EXPECT_EQ(At(r.Left + 1, r.Top + 5), FromColorRef(BtnColors[2]));
}

TEST_F(ArrayBtnTest, BtnShapeRepaintsTheWholeControl)
{
    Show();
    MoveTo(Centre(0));
    log.clear();
    btn->SetBtnShape(bsFlat);
    EXPECT_TRUE(log.empty()); // not at once
    ASSERT_TRUE(NextPaint());
    EXPECT_EQ(btn->HoverBtn(), NoBtn);
    // Button 0 was highlighted before, but the full paint clears the hover first, so it comes out
    // flat.
    EXPECT_EQ(log, (Log{"paint 0 flat", "paint 1 flat", "paint 2 flat", "paint 3 flat"}));
}

TEST_F(ArrayBtnTest, DesigningStateDrawsButFiresNothing)
{
    btn->SetDesigning(true);
    Show();
    btn->PressBtn(1);
    btn->SetBtnEdge(2);
    MoveTo(Centre(0));
    QTest::mouseClick(btn, Qt::LeftButton, {}, Centre(0));
    MoveOutside();
    Repaint();
    EXPECT_TRUE(log.empty());
    const TRect r = btn->BtnRect(0);
    // The click did press button 0 and release button 1, as the down face and the down edge colour
    // show; only the callbacks are held back in this state.
    EXPECT_EQ(At(r.Left + 5, r.Top + 5), FromColorRef(BtnColors[1]));
    EXPECT_EQ(At(r.Left + 1, r.Top + 5), FromColorRef(BtnColors[4]));
}

TEST_F(ArrayBtnTest, HintShowsOnlyWhenSwitchedOn)
{
    btn->SetHint(QStringLiteral("color selection"));
    // The text is kept while the hint is off, so switching it on later needs no second SetHint.
    EXPECT_EQ(btn->toolTip(), QString());
    btn->SetShowHint(true);
    EXPECT_EQ(btn->toolTip(), QStringLiteral("color selection"));
}

// ---- pixels ---------------------------------------------------------------

struct FrameCase {
    uint8_t border;
    TBtnShape shape;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay next to the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << "Border " << int(c.border) << (c.shape == bs3D ? " bs3D" : " bsFlat");
}

class ArrayBtnFrame : public ArrayBtnTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ArrayBtnFrame, OnePixelFrameOnlyWithABorder)
{
    const FrameCase fc = GetParam();
    btn->SetBorder(fc.border);
    btn->SetBtnShape(fc.shape);
    Show();
    Repaint();
    const int w = btn->width(), h = btn->height();
    // The middles of the sides fall in the gaps between the buttons.
    const int mx = w / 2, my = h / 2;
    // The 3D frame has a lighter or darker pair of sides, entries 3 and 2, while the flat frame
    // uses entry 2 all round.
    const QColor tl = FromColorRef(fc.shape == bs3D ? BtnColors[3] : BtnColors[2]);
    const QColor br = FromColorRef(BtnColors[2]);
    if (fc.border == 0) {
        for (const QPoint p : {QPoint(mx, 0), QPoint(0, my), QPoint(mx, h - 1), QPoint(w - 1, my)})
            EXPECT_EQ(At(p.x(), p.y()), Background) << p.x() << "," << p.y();
        return;
    }
    EXPECT_EQ(At(mx, 0), tl);
    EXPECT_EQ(At(0, my), tl);
    // The corners settle which side owns the shared pixels: the top-right one goes with the top
    // line, the bottom-left one with the bottom line.
    EXPECT_EQ(At(0, 0), tl);
    EXPECT_EQ(At(w - 1, 0), tl);
    EXPECT_EQ(At(mx, h - 1), br);
    EXPECT_EQ(At(w - 1, my), br);
    EXPECT_EQ(At(0, h - 1), br);
    EXPECT_EQ(At(w - 1, h - 1), br);
    // One pixel wide whatever the border.
    EXPECT_EQ(At(mx, 1), Background);
    EXPECT_EQ(At(1, my), Background);
    EXPECT_EQ(At(w - 2, my), Background);
}

INSTANTIATE_TEST_SUITE_P(Borders, ArrayBtnFrame,
                         ::testing::Values(FrameCase{0, bs3D}, FrameCase{1, bs3D}, FrameCase{10, bs3D},
                                           FrameCase{0, bsFlat}, FrameCase{1, bsFlat}, FrameCase{10, bsFlat}));

// A down button and a highlighted one use the same two edge colours with the sides swapped, 4 and
// 3 against 3 and 4, and only the down one has face 1.
struct LookCase {
    const char* name;
    TBtnStatus status;
    int face, tl, br; // indexes into BtnColors
};

void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArrayBtn3D : public ArrayBtnTest, public ::testing::WithParamInterface<LookCase> {};

// Button 1 of the palette after the status is reached through real use.
TEST_P(ArrayBtn3D, EdgesCornersAndFace)
{
    const LookCase lc = GetParam();
    UsePalette();
    Show();
    Repaint();
    // The press comes from code and the highlight from a real move, both after the repaint, since
    // a paint afterwards would drop the highlight.
    if (lc.status == stDown)
        btn->PressBtn(1);
    if (lc.status == stHI)
        MoveTo(Centre(1));
    const TRect r = btn->BtnRect(1);
    const QColor face = FromColorRef(BtnColors[std::size_t(lc.face)]);
    const QColor tl = FromColorRef(BtnColors[std::size_t(lc.tl)]);
    const QColor br = FromColorRef(BtnColors[std::size_t(lc.br)]);
    const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    // Both pixels of the 2-wide edge are checked. On the two shared corners i walks the diagonal,
    // so the top and left colour must win at the top right and the bottom and right colour at the
    // bottom left.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(At(mx, r.Top + i), tl) << lc.name << " top " << i;
        EXPECT_EQ(At(r.Left + i, my), tl) << lc.name << " left " << i;
        EXPECT_EQ(At(mx, r.Bottom - 1 - i), br) << lc.name << " bottom " << i;
        EXPECT_EQ(At(r.Right - 1 - i, my), br) << lc.name << " right " << i;
        EXPECT_EQ(At(r.Right - 1 - i, r.Top + i), tl) << lc.name << " top-right " << i;
        EXPECT_EQ(At(r.Left + i, r.Bottom - 1 - i), br) << lc.name << " bottom-left " << i;
        EXPECT_EQ(At(r.Left + i, r.Top + i), tl) << lc.name << " top-left " << i;
        EXPECT_EQ(At(r.Right - 1 - i, r.Bottom - 1 - i), br) << lc.name << " bottom-right " << i;
    }
    EXPECT_EQ(At(r.Left + 2, r.Top + 2), face) << lc.name;
    EXPECT_EQ(At(r.Right - 3, r.Bottom - 3), face) << lc.name;
    EXPECT_EQ(At(mx, my), face) << lc.name;
    // The gap below belongs to the background.
    EXPECT_EQ(At(mx, r.Bottom), Background) << lc.name;
}

INSTANTIATE_TEST_SUITE_P(Statuses, ArrayBtn3D,
                         ::testing::Values(LookCase{"raised", stFlat, 0, 2, 2}, LookCase{"down", stDown, 1, 4, 3},
                                           LookCase{"highlighted", stHI, 0, 3, 4}));

// The flat look is the canvas's rounded rectangle inside the button, one
// pixel in at the top and left, with the corner taken from the height.
struct FlatCase {
    // The corner is half the height rounded down and kept from 10 to 40: 21 gives 10, 22 gives 11,
    // 79 gives 39 and 255 stops at 40.
    uint8_t height;
    int corner;
    uint8_t edge;
    TBtnStatus status;
};

void PrintTo(const FlatCase& c, std::ostream* os)
{
    *os << "BtnHeight " << int(c.height) << " corner " << c.corner << " BtnEdge " << int(c.edge) << " "
        << StatusName(c.status);
}

class ArrayBtnFlat : public ArrayBtnTest, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(ArrayBtnFlat, RoundedRectangleWithCornerFromHeight)
{
    const FlatCase fc = GetParam();
    btn->SetBtnShape(bsFlat);
    btn->SetBtnWidth(100);
    btn->SetBtnHeight(fc.height);
    btn->SetBtnEdge(fc.edge);
    Show();
    Repaint();
    if (fc.status == stDown)
        btn->PressBtn(0);
    if (fc.status == stHI)
        MoveTo(Centre(0));

    const int face = fc.status == stDown ? 1 : 0;
    const int tl = fc.status == stDown ? 4 : fc.status == stHI ? 3 : 2;
    const TRect r = btn->BtnRect(0);
    // Draws the expected button with the same Canvas class, so smoothing at the curves matches and
    // only the rectangle, colours, pen width and corner are under test.
    auto reference = [&](int corner) {
        Canvas c(btn->size(), Background);
        c.SetPenColor(FromColorRef(BtnColors[std::size_t(tl)]));
        c.SetBrushColor(FromColorRef(BtnColors[std::size_t(face)]));
        c.SetPenWidth(fc.edge);
        c.RoundRect(r.Left + 1, r.Top + 1, r.Right, r.Bottom, corner, corner);
        return c;
    };
    // Only the area of button 0 is compared, because the reference holds neither the frame nor the
    // other buttons.
    auto sameOverButton = [&](const Canvas& c) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (c.Pixel(x, y) != At(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(sameOverButton(reference(fc.corner)));
    // The comparison can tell neighbouring corners apart.
    EXPECT_FALSE(sameOverButton(reference(fc.corner == 40 ? 38 : fc.corner + 2)));
    EXPECT_EQ(At((r.Left + r.Right) / 2, r.Top), Background);
    EXPECT_EQ(At(r.Left, (r.Top + r.Bottom) / 2), Background);
    EXPECT_EQ(At(r.Right - 1, r.Bottom - 1), Background);
}

INSTANTIATE_TEST_SUITE_P(Corners, ArrayBtnFlat,
                         ::testing::Values(FlatCase{10, 10, 1, stFlat}, FlatCase{21, 10, 1, stFlat},
                                           FlatCase{22, 11, 2, stFlat}, FlatCase{22, 11, 2, stDown},
                                           FlatCase{22, 11, 1, stHI}, FlatCase{60, 30, 2, stFlat},
                                           FlatCase{79, 39, 1, stDown}, FlatCase{80, 40, 2, stFlat},
                                           FlatCase{255, 40, 1, stHI}));

} // namespace
} // namespace sinevane
