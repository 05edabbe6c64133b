#pragma once
// TVornArrayBtn: a grid of up to 48 small buttons drawn by the control
// itself. A press lowers a raised button and raises the other down buttons
// of its group; the button under the pointer is highlighted. After drawing a
// button the control fires onBtnPaint so that its owner can paint over it.
//
// Once Tab has brought the focus here, the arrow keys move the highlight and
// the focus frame from button to button and Space presses the highlighted
// one, as the mouse would. Assistive technology sees the buttons by the
// names BtnName gives them, and the control's value is the name of the
// button that is down.

#include "platform/canvas_widget.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace sinevane {

enum TBtnShape : uint8_t { bsFlat = 0, bs3D = 1 };

// stHI is only drawn, never stored.
enum TBtnStatus : uint8_t { stHidden = 0, stFlat = 1, stDown = 2, stHI = 3 };

// Right and bottom are exclusive.
struct TRect {
    int Left, Top, Right, Bottom;
    bool operator==(const TRect&) const = default;
};

constexpr uint8_t NoBtn = 48;
constexpr int BtnSlots = 49;

// Shared by every instance (colour values 0x00BBGGRR): raised face, down
// face, raised edge and frame, light edge, dark edge.
inline constexpr std::array<uint32_t, 5> BtnColors = {0xC0C0C0, 0xF0F0F0, 0x808080, 0xFFFFFF, 0x202020};

class TVornArrayBtn;

using TBtnChangeProc =
    std::function<void(TVornArrayBtn* sender, uint8_t BtnNr, TBtnStatus status, Qt::MouseButton button)>;
using TBtnPaintProc = std::function<void(TVornArrayBtn* sender, uint8_t BtnNr, TBtnStatus status)>;

class TVornArrayBtn : public CanvasWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TVornArrayBtn* sender)>;

    explicit TVornArrayBtn(QWidget* owner = nullptr);

    // Press from code: no onBtnChange (the drawing still fires onBtnPaint).
    void PressBtn(uint8_t BtnNr);
    // Also for a slot not in use: where its row and column would be.
    TRect BtnRect(uint8_t BtnNr) const;
    // Draws at once; fires onBtnPaint unless s is stHidden.
    void DrawBtn(uint8_t BtnNr, TBtnStatus s);
    void DrawAllBtns();

    uint8_t Border() const { return border_; }
    void SetBorder(uint8_t v);
    uint8_t BtnHeight() const { return btnHeight_; }
    void SetBtnHeight(uint8_t v);
    uint8_t BtnSpacing() const { return btnSpacing_; }
    void SetBtnSpacing(uint8_t v);
    TBtnShape BtnShape() const { return btnShape_; }
    void SetBtnShape(TBtnShape v);
    uint8_t BtnWidth() const { return btnWidth_; }
    void SetBtnWidth(uint8_t v);
    uint8_t BtnEdge() const { return btnEdge_; }
    void SetBtnEdge(uint8_t v);
    uint8_t Columns() const { return columns_; }
    void SetColumns(uint8_t v);
    uint8_t Rows() const { return rows_; }
    void SetRows(uint8_t v);

    uint8_t HoverBtn() const { return hoverBtn_; }
    TBtnStatus BtnStatus(uint8_t BtnNr) const { return TBtnStatus(btnState_[BtnNr] >> 6); }
    const std::array<uint8_t, BtnSlots>& BtnState() const { return btnState_; }

    // The tooltip shows Hint only while ShowHint is on.
    QString Hint() const { return hint_; }
    void SetHint(const QString& text);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on);

    // Highlights button n and presses it, as the user does.
    void ChooseBtn(uint8_t BtnNr);
    // The first button that is down, or NoBtn.
    uint8_t DownBtn() const;
    std::function<QString(uint8_t BtnNr)> BtnName;

    TBtnChangeProc onBtnChange;
    TBtnPaintProc onBtnPaint;
    TNotifyEvent OnEnter;
    TNotifyEvent OnLeave;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton button, QPoint pos) override;
    void MouseUp(Qt::MouseButton button, QPoint pos) override;
    void MouseMove(QPoint pos) override;
    void MouseEnter() override;
    void MouseLeave() override;
    QRect FocusFrame() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ResetBtns();
    void FitSize();
    void SetLineCount(uint8_t& count, uint8_t& other, uint8_t v);
    void ReleaseBtnGroup(uint8_t BtnNr);
    void SetBtnStatus(uint8_t BtnNr, TBtnStatus s);
    uint8_t BtnAt(QPoint pos) const;
    uint8_t Group(uint8_t BtnNr) const { return btnState_[BtnNr] & 0x0F; }
    int BtnCount() const { return rows_ * columns_; }
    void ShowTooltip();
    // Steps 8 to 10 of a mouse move: the highlight goes from HoverBtn to n.
    void SetHover(uint8_t n);
    void DropHover();
    // Where the keyboard is: the highlighted button, else the one down.
    uint8_t KeyboardBtn() const;

    uint8_t hoverBtn_ = NoBtn;
    uint8_t rows_ = 2;
    uint8_t columns_ = 2;
    uint8_t btnWidth_ = 40;
    uint8_t btnHeight_ = 30;
    uint8_t btnEdge_ = 1;
    uint8_t btnSpacing_ = 5;
    uint8_t border_ = 10;
    TBtnShape btnShape_ = bs3D;
    const std::array<uint32_t, 5>& colors_ = BtnColors;
    std::array<uint8_t, BtnSlots> btnState_{};
    QString hint_;
    bool showHint_ = false;
};

} // namespace sinevane
