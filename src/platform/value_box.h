#pragma once
// A sunken, right-aligned text box for a number the user steps with the
// mouse. The text is drawn whole, trailing spaces included, so that values
// padded on the right line up their decimal points in a fixed-pitch font.
// A text too wide for the box loses its padding first, then its end, where an
// ellipsis shows the cut; its front, which says what the value is, always
// shows. The tooltip then holds the whole value, as the accessible value always does.
//
// From the keyboard, once Tab has brought the focus here: Up or + is a left
// click and Down or - a right click, the keyboard's own repeat repeating
// them; F2 or Return opens an editor over the box to type a value in. One
// notch of the mouse wheel is one click too.

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QString>

#include <functional>

#include "platform/accessible.h"
#include "platform/tagged.h"

class QLineEdit;

namespace sinevane {

class ValueBox : public QFrame, public Tagged, public Described {
    Q_OBJECT
public:
    explicit ValueBox(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return text_; }
    // What the box draws: the text, or as much of its front as fits.
    QString ShownText() const;
    void SetColor(const QColor& background);
    QColor Color() const { return background_; }
    void SetTextColor(const QColor& c);
    QColor TextColor() const { return textColor_; }

    // The release arrives here even outside the box: Qt keeps the mouse with
    // the widget that took the press until the button goes up.
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseUp;

    // A press that loses the mouse before its release counts as released:
    // OnMouseUp comes when a modal window blocks the box's window or that
    // window loses the activation, at once, and from CheckHold when another
    // window has taken the mouse since.
    void CheckHold();
    void LetGo();

    // A left or right click from the keyboard, the wheel or assistive
    // technology: a press and its release.
    void Click(Qt::MouseButton button);

    // The editor starts with OnEditStart's text (the box's text when unset).
    // OnEdited takes the text when the user presses Return; throwing refuses
    // it, and the editor stays for the user to mend it. Escape closes it.
    std::function<QString()> OnEditStart;
    std::function<void(const QString&)> OnEdited;
    void StartEditing();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FinishEditing(bool apply);
    int TextRoom() const;
    void ShowWholeValueWhereCut();

    QString text_;
    QColor background_;
    QColor textColor_;
    Qt::MouseButton held_ = Qt::NoButton;
    QLineEdit* editor_ = nullptr;
    int wheelAngle_ = 0; // left over from wheels that turn in parts of a notch
};

} // namespace sinevane
