/*
 * Draws a grid of buttons in one widget and keeps each button's status in the top two bits of its
 * btnState_ byte. The mouse or the arrow keys move hoverBtn_, and a press acts on that button: it
 * goes down, other down buttons of its group come up, and then onBtnChange is called. SetHover
 * draws the highlight without storing it, so a redraw from the stored states loses it. Setters
 * that change the grid's measures end in FitSize, which resizes the widget.
 */
#include "controls/vorn_array_btn.h"

#include <QKeyEvent>

#include <algorithm>

#include "platform/application.h"
#include "controls/vorn_array_btn_accessible.h"

namespace sinevane {

namespace {

constexpr uint8_t KindInUse = 0x10;
// The most buttons a grid may have, rows times columns; SetLineCount keeps to it.
constexpr int MaxBtns = 48;

} // namespace

TVornArrayBtn::TVornArrayBtn(QWidget* owner)
    : CanvasWidget(owner)
{
    // Fields are set directly, not through the setters, which would draw.
    ResetBtns();
    FitSize();
    InstallArrayBtnAccessible();
}

// ---- geometry -------------------------------------------------------------

TRect TVornArrayBtn::BtnRect(uint8_t BtnNr) const
{
    // Buttons are numbered along the rows: with 5 columns, button 7 is in column 2 of row 1. Right
    // and Bottom lie just outside the button.
    const int col = BtnNr % columns_;
    const int row = BtnNr / columns_;
    TRect r;
    r.Left = border_ + col * (btnWidth_ + btnSpacing_);
    r.Right = r.Left + btnWidth_;
    r.Top = border_ + row * (btnHeight_ + btnSpacing_);
    r.Bottom = r.Top + btnHeight_;
    return r;
}

void TVornArrayBtn::FitSize()
{
    // A zero count would make BtnRect divide by zero and the size come out wrong.
    if (rows_ == 0)
        rows_ = 1;
    if (columns_ == 0)
        columns_ = 1;
    // The last button has no gap after it, so one spacing is taken off. Three columns of width 20,
    // spacing 2 and border 1 give 22 * 3 + 2 - 2 = 66.
    resize((btnWidth_ + btnSpacing_) * columns_ + 2 * border_ - btnSpacing_,
           (btnHeight_ + btnSpacing_) * rows_ + 2 * border_ - btnSpacing_);
}

uint8_t TVornArrayBtn::BtnAt(QPoint pos) const
{
    // Signed arithmetic with truncating division: left of or above the grid
    // the remainders are negative and never pass the edge test.
    const int32_t x = pos.x() - border_;
    const int32_t y = pos.y() - border_;
    const int32_t cw = btnWidth_ + btnSpacing_;
    const int32_t ch = btnHeight_ + btnSpacing_;
    const int32_t mx = x % cw;
    const int32_t my = y % ch;
    // The button's edge and the gap after it don't count as a hit. With width 20, spacing 2 and
    // edge 1, offsets 2 to 18 of each 22 pixels do.
    const bool on = x < columns_ * cw && y < rows_ * ch
                    && btnEdge_ < mx && mx < cw - btnEdge_ - btnSpacing_
                    && btnEdge_ < my && my < ch - btnEdge_ - btnSpacing_;
    if (!on)
        return NoBtn;
    const auto n = uint8_t(columns_ * (y / ch) + x / cw);
    return BtnStatus(n) == stHidden ? NoBtn : n;
}

// ---- button states --------------------------------------------------------

void TVornArrayBtn::ResetBtns()
{
    const int inUse = BtnCount();
    // The whole byte is overwritten, so a button that was down or hidden is flat again.
    for (int i = 0; i < BtnSlots; ++i)
        btnState_[std::size_t(i)] = i < inUse ? uint8_t((stFlat << 6) | KindInUse) : uint8_t(0);
}

void TVornArrayBtn::SetBtnStatus(uint8_t BtnNr, TBtnStatus s)
{
    // Changes the top two bits and keeps the lower six: 0x50 with status 2 becomes 0x90. Nothing
    // is drawn here; callers do that.
    btnState_[BtnNr] = uint8_t((btnState_[BtnNr] & 0x3F) | (s << 6));
}

void TVornArrayBtn::ReleaseBtnGroup(uint8_t BtnNr)
{
    const uint8_t g = Group(BtnNr);
    for (int i = 0; i < BtnCount(); ++i) {
        const auto n = uint8_t(i);
        // Skips BtnNr itself, which callers have already set down.
        if (n != BtnNr && Group(n) == g && BtnStatus(n) == stDown) {
            SetBtnStatus(n, stFlat);
            DrawBtn(n, stFlat);
        }
    }
}

void TVornArrayBtn::PressBtn(uint8_t BtnNr)
{
    // A down button stays down when pressed again, and a hidden one can't be pressed. Unlike
    // MouseDown, this doesn't call onBtnChange.
    if (BtnStatus(BtnNr) != stFlat)
        return;
    SetBtnStatus(BtnNr, stDown);
    DrawBtn(BtnNr, stDown);
    ReleaseBtnGroup(BtnNr);
}

// ---- drawing --------------------------------------------------------------

void TVornArrayBtn::DrawBtn(uint8_t BtnNr, TBtnStatus s)
{
    sinevane::Canvas& canvas = Canvas();
    const TRect r = BtnRect(BtnNr);
    canvas.SetPenWidth(1);
    if (s == stHidden) {
        canvas.SetBrushColor(Color());
        canvas.FillRect(r.Left, r.Top, r.Right, r.Bottom);
        return;
    }

    // A flat button has one colour for all its edges; down and highlighted ones use colours 3 and
    // 4 on opposite sides, each the reverse of the other.
    uint32_t face = colors_[0], tl = colors_[2], br = colors_[2];
    if (s == stDown) {
        face = colors_[1];
        tl = colors_[4];
        br = colors_[3];
    } else if (s == stHI) {
        tl = colors_[3];
        br = colors_[4];
    }
    canvas.SetBrushColor(FromColorRef(face));

    if (btnShape_ == bs3D) {
        canvas.FillRect(r.Left, r.Top, r.Right, r.Bottom);
        // Each pass draws a frame one pixel further in: top and left in tl, then bottom and right
        // in br.
        for (int i = 0; i < btnEdge_; ++i) {
            canvas.SetPenColor(FromColorRef(tl));
            canvas.MoveTo(r.Right - 1 - i, r.Top + i);
            canvas.LineTo(r.Left + i, r.Top + i);
            canvas.LineTo(r.Left + i, r.Bottom - 1 - i);
            canvas.SetPenColor(FromColorRef(br));
            canvas.LineTo(r.Right - 1 - i, r.Bottom - 1 - i);
            canvas.LineTo(r.Right - 1 - i, r.Top + i);
        }
    } else {
        // Half the height, kept within 10 to 40: height 30 gives 15, height 12 gives 10.
        const int corner = std::clamp(btnHeight_ / 2, 10, 40);
        canvas.SetPenWidth(btnEdge_);
        canvas.SetPenColor(FromColorRef(tl));
        canvas.RoundRect(r.Left + 1, r.Top + 1, r.Right, r.Bottom, corner, corner);
    }

    // Called after the face is drawn, so the handler paints on top of it. Hidden buttons have
    // returned before this.
    if (onBtnPaint && !Designing())
        onBtnPaint(this, BtnNr, s);
}

void TVornArrayBtn::DrawAllBtns()
{
    for (int i = 0; i < BtnCount(); ++i)
        DrawBtn(uint8_t(i), BtnStatus(uint8_t(i)));
}

void TVornArrayBtn::Paint()
{
    // The stored states hold no highlight, so the hover is forgotten with it and the next mouse
    // move can draw it again.
    hoverBtn_ = NoBtn;
    sinevane::Canvas& canvas = Canvas();
    const int w = width(), h = height();
    canvas.SetBrushColor(Color());
    canvas.FillRect(0, 0, w, h);

    // One pixel whatever the border's size.
    if (border_ > 0) {
        const uint32_t tl = btnShape_ == bs3D ? colors_[3] : colors_[2];
        canvas.SetPenWidth(1);
        canvas.SetPenColor(FromColorRef(tl));
        canvas.MoveTo(w - 1, 0);
        canvas.LineTo(0, 0);
        canvas.LineTo(0, h - 1);
        canvas.SetPenColor(FromColorRef(colors_[2]));
        canvas.LineTo(w - 1, h - 1);
        canvas.LineTo(w - 1, 0);
    }

    for (int i = 0; i < BtnCount(); ++i) {
        const auto n = uint8_t(i);
        if (BtnStatus(n) != stHidden)
            DrawBtn(n, BtnStatus(n));
    }
}

// ---- properties -----------------------------------------------------------

void TVornArrayBtn::SetBorder(uint8_t v)
{
    border_ = v;
    FitSize();
}

void TVornArrayBtn::SetBtnHeight(uint8_t v)
{
    // The least size of 10 leaves room for a hit even with the widest edge of 2: offsets 3 to 7.
    btnHeight_ = std::max<uint8_t>(v, 10);
    FitSize();
}

void TVornArrayBtn::SetBtnSpacing(uint8_t v)
{
    btnSpacing_ = v;
    FitSize();
}

void TVornArrayBtn::SetBtnShape(TBtnShape v)
{
    btnShape_ = v;
    Invalidate();
}

void TVornArrayBtn::SetBtnWidth(uint8_t v)
{
    btnWidth_ = std::max<uint8_t>(v, 10);
    FitSize();
}

void TVornArrayBtn::SetBtnEdge(uint8_t v)
{
    btnEdge_ = std::clamp<uint8_t>(v, 1, 2);
    DrawAllBtns();
}

void TVornArrayBtn::SetRows(uint8_t v) { SetLineCount(rows_, columns_, v); }

void TVornArrayBtn::SetColumns(uint8_t v) { SetLineCount(columns_, rows_, v); }

// Rows and columns are set alike: a count that would make too many buttons
// drops the other count to one.
void TVornArrayBtn::SetLineCount(uint8_t& count, uint8_t& other, uint8_t v)
{
    v = std::clamp<uint8_t>(v, 1, MaxBtns);
    // With 8 columns, 6 rows make 48 and fit; 7 rows would make 56, so the columns drop to 1.
    if (v * other > MaxBtns)
        other = 1;
    count = v;
    // Follows the new count, since ResetBtns marks the buttons in use by BtnCount().
    ResetBtns();
    FitSize();
}

void TVornArrayBtn::SetHint(const QString& text)
{
    hint_ = text;
    ShowTooltip();
}

void TVornArrayBtn::SetShowHint(bool on)
{
    showHint_ = on;
    ShowTooltip();
}

void TVornArrayBtn::ShowTooltip()
{
    // An empty text turns the tooltip off, while hint_ is kept for when hints are shown again.
    setToolTip(showHint_ ? hint_ : QString());
}

// ---- mouse ----------------------------------------------------------------

void TVornArrayBtn::MouseMove(QPoint pos)
{
    const uint8_t n = BtnAt(pos);
    if (n == hoverBtn_)
        return;
    setCursor(n == NoBtn ? Qt::ArrowCursor : Qt::PointingHandCursor);
    SetHover(n);
}

void TVornArrayBtn::SetHover(uint8_t n)
{
    // A down button keeps its look while hovered. Callers must not pass a hidden button, as the
    // highlight would draw it.
    if (hoverBtn_ != NoBtn && BtnStatus(hoverBtn_) != stDown)
        DrawBtn(hoverBtn_, stFlat);
    if (n != NoBtn && BtnStatus(n) != stDown)
        DrawBtn(n, stHI);
    hoverBtn_ = n;
}

void TVornArrayBtn::MouseDown(Qt::MouseButton button, QPoint)
{
    // Acts on the button the last move found, not on the press position.
    const uint8_t h = hoverBtn_;
    if (h == NoBtn || BtnStatus(h) != stFlat)
        return;
    SetBtnStatus(h, stDown);
    DrawBtn(h, stDown);
    ReleaseBtnGroup(h);
    // Runs last, so the handler finds the new button down and the rest of its group released.
    if (onBtnChange && !Designing())
        onBtnChange(this, h, stDown, button);
}

void TVornArrayBtn::MouseUp(Qt::MouseButton, QPoint)
{
}

void TVornArrayBtn::MouseEnter()
{
    if (OnEnter && !Designing())
        OnEnter(this);
}

void TVornArrayBtn::MouseLeave()
{
    DropHover();
    if (OnLeave && !Designing())
        OnLeave(this);
}

void TVornArrayBtn::DropHover()
{
    if (hoverBtn_ != NoBtn) {
        if (BtnStatus(hoverBtn_) != stDown)
            DrawBtn(hoverBtn_, stFlat);
        hoverBtn_ = NoBtn;
    }
}

// ---- keyboard --------------------------------------------------------------

uint8_t TVornArrayBtn::DownBtn() const
{
    // With several groups there may be several down buttons; the lowest number wins.
    for (int i = 0; i < BtnCount(); ++i) {
        if (BtnStatus(uint8_t(i)) == stDown)
            return uint8_t(i);
    }
    return NoBtn;
}

uint8_t TVornArrayBtn::KeyboardBtn() const
{
    if (hoverBtn_ != NoBtn)
        return hoverBtn_;
    const uint8_t down = DownBtn();
    return down != NoBtn ? down : uint8_t(0);
}

QRect TVornArrayBtn::FocusFrame() const
{
    const TRect r = BtnRect(KeyboardBtn());
    // QRect takes its second corner as inside, so one is taken off Right and Bottom.
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

void TVornArrayBtn::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -columns_; break;
    case Qt::Key_Down: step = columns_; break;
    default: CanvasWidget::keyPressEvent(event); return; // Space presses
    }
    const QRect before = FocusFrame();
    // With 5 columns, Down from 3 goes to 8, Left from 5 to 4 in the row above, and Up from 3
    // gives -2 and is ignored. A hidden target stops the move and isn't skipped.
    const int n = KeyboardBtn() + step;
    if (n >= 0 && n < BtnCount() && BtnStatus(uint8_t(n)) != stHidden) {
        SetHover(uint8_t(n));
        ShowAgain(before);
        ShowAgain(FocusFrame());
        AnnounceArrayBtnFocus(this, uint8_t(n));
    }
}

void TVornArrayBtn::focusOutEvent(QFocusEvent* event)
{
    DropHover();
    CanvasWidget::focusOutEvent(event);
}

void TVornArrayBtn::ChooseBtn(uint8_t BtnNr)
{
    if (BtnNr >= BtnCount() || BtnStatus(BtnNr) == stHidden)
        return;
    // MouseDown presses hoverBtn_ and ignores its position, so the hover must be set first.
    SetHover(BtnNr);
    RunHandler([this] { MouseDown(Qt::LeftButton, QPoint()); });
}

} // namespace sinevane
