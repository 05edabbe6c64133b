/*
 * Draws a right-aligned value in a sunken frame and turns every way of stepping it into mouse
 * notifications: real presses go straight to OnMouseDown and OnMouseUp, while arrow and sign keys,
 * the wheel and accessible actions go through Click. Neither stepping nor editing writes text_;
 * the owner answers by calling SetText. A line edit laid over the box takes typed values and hands
 * them to OnEdited. held_ tracks a real press, so that it can be ended when the release may never
 * arrive.
 */
#include "platform/value_box.h"

#include "platform/application.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

namespace sinevane {

namespace {

constexpr int WheelNotch = 120; // eighths of a degree, as Qt counts them
constexpr int TextMargin = 1;   // between the text and the box's right edge

// Keys count on the main keyboard and on the keypad alike; + may need Shift.
bool Plain(const QKeyEvent* key, Qt::KeyboardModifiers allowed = Qt::NoModifier)
{
    // Ctrl+Up keeps its Ctrl bit after the mask and so is not plain.
    return (key->modifiers() & ~(allowed | Qt::KeypadModifier)) == Qt::NoModifier;
}

// The click a key stands for, or none.
Qt::MouseButton StepButton(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Up: return Plain(key) ? Qt::LeftButton : Qt::NoButton;
    case Qt::Key_Plus: return Plain(key, Qt::ShiftModifier) ? Qt::LeftButton : Qt::NoButton;
    case Qt::Key_Down: return Plain(key) ? Qt::RightButton : Qt::NoButton;
    case Qt::Key_Minus: return Plain(key, Qt::ShiftModifier) ? Qt::RightButton : Qt::NoButton;
    default: return Qt::NoButton;
    }
}

bool OpensEditor(const QKeyEvent* key)
{
    const int k = key->key();
    return (k == Qt::Key_F2 || k == Qt::Key_Return || k == Qt::Key_Enter) && Plain(key);
}

// Modifiers are not looked at, so Shift+Return ends editing as well.
bool EndsEditing(const QKeyEvent* key)
{
    const int k = key->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape;
}

} // namespace

// Both colours are read from the palette once; afterwards they change through SetColor and
// SetTextColor.
ValueBox::ValueBox(QWidget* parent)
    : QFrame(parent)
    , background_(palette().color(QPalette::Window))
    , textColor_(palette().color(QPalette::WindowText))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Access.Role = QAccessible::SpinBox;
    Access.Value = [this] { return text_.trimmed(); };
    Access.Increase = [this] { Click(Qt::LeftButton); };
    Access.Decrease = [this] { Click(Qt::RightButton); };
    InstallAccessibleFactory();
}

void ValueBox::SetText(const QString& text)
{
    // Setting the same text again neither repaints nor announces the value a second time.
    if (text == text_)
        return;
    text_ = text;
    ShowWholeValueWhereCut();
    update();
    AnnounceValue(this, text_.trimmed());
}

int ValueBox::TextRoom() const { return contentsRect().width() - TextMargin; }

// Tries three forms in turn: the text with its padding, the text without trailing spaces, then an
// elided one. With room for 40 pixels, a text 46 wide that measures 30 without its padding is
// shown whole but moves to the right.
QString ValueBox::ShownText() const
{
    const QFontMetrics metrics(font());
    const int room = TextRoom();
    if (metrics.horizontalAdvance(text_) <= room)
        return text_;
    QString value = text_;
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    if (metrics.horizontalAdvance(value) <= room)
        return value;
    return metrics.elidedText(value, Qt::ElideRight, room);
}

// The tooltip appears only when characters of the value are lost; dropped padding does not count.
// The answer depends on text, font and width, so a change of any of them must call this again.
void ValueBox::ShowWholeValueWhereCut()
{
    const QString value = text_.trimmed();
    setToolTip(ShownText().trimmed() == value ? QString() : value);
}

void ValueBox::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ShowWholeValueWhereCut();
}

void ValueBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    ShowWholeValueWhereCut();
}

void ValueBox::SetColor(const QColor& background)
{
    background_ = background;
    update();
}

void ValueBox::SetTextColor(const QColor& c)
{
    textColor_ = c;
    update();
}

void ValueBox::paintEvent(QPaintEvent* event)
{
    // The inner block ends this painter before QFrame::paintEvent opens its own on the same
    // widget; two at once are not allowed.
    const QRect inside = contentsRect();
    {
        QPainter painter(this);
        painter.fillRect(inside, background_);
        painter.setFont(font());
        painter.setPen(textColor_);
        // Placed by the advance of the whole string: alignment flags may
        // ignore trailing spaces, and the padding must take room.
        const QFontMetrics metrics(font());
        const QString shown = ShownText();
        // With inside starting at 1 and 60 wide, a text of 20 starts at 1 + 60 - 1 - 20 = 40 and
        // leaves the last column free.
        const int x = inside.x() + inside.width() - TextMargin - metrics.horizontalAdvance(shown);
        // drawText takes the baseline: with top 1, height 20, font height 14 and ascent 11 it is 1
        // + 3 + 11 = 15.
        const int baseline = inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
        painter.setClipRect(inside);
        painter.drawText(QPoint(x, baseline), shown);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = inside.adjusted(1, 1, -1, -1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
    QFrame::paintEvent(event);
}

void ValueBox::mousePressEvent(QMouseEvent* event)
{
    held_ = event->button();
    RunHandler([&] {
        if (OnMouseDown)
            OnMouseDown(event->button(), event->position().toPoint());
    });
}

void ValueBox::mouseReleaseEvent(QMouseEvent* event)
{
    // buttons() no longer includes the one just released, so the hold ends when the last button
    // goes up.
    if (event->buttons() == Qt::NoButton)
        held_ = Qt::NoButton;
    RunHandler([&] {
        if (OnMouseUp)
            OnMouseUp(event->button(), event->position().toPoint());
    });
}

// Ends a hold with a made-up release at the centre, since no real position is known.
void ValueBox::LetGo()
{
    if (held_ == Qt::NoButton)
        return;
    const Qt::MouseButton button = held_;
    // Cleared before the handler runs, so a nested or later call finds nothing to release.
    held_ = Qt::NoButton;
    RunHandler([&] {
        if (OnMouseUp)
            OnMouseUp(button, rect().center());
    });
}

// Qt tells a widget nothing when another one grabs the mouse or a popup
// opens, so the owner asks before it acts on the hold again.
void ValueBox::CheckHold()
{
    if (held_ == Qt::NoButton)
        return;
    const QWidget* grabber = QWidget::mouseGrabber();
    const bool lost = (grabber && grabber != this) || QApplication::activePopupWidget() ||
                      QApplication::activeModalWidget() || !window()->isActiveWindow();
    if (lost)
        LetGo();
}

bool ValueBox::event(QEvent* event)
{
    switch (event->type()) {
    // The window is blocked by a modal one or loses activation, and the real release may then go
    // elsewhere. The event still continues to QFrame.
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        LetGo();
        break;
    case QEvent::ShortcutOverride: {
        // The box's own keys before the window's: Return opens the editor
        // here instead of painting.
        auto* key = static_cast<QKeyEvent*>(event);
        if (StepButton(key) != Qt::NoButton || OpensEditor(key)) {
            // Accepting the override makes Qt send the key as an ordinary key press instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
        break;
    }
    default: break;
    }
    return QFrame::event(event);
}

// Sends a press and a release as a pair and leaves held_ alone, so CheckHold does not take it for
// a real hold.
void ValueBox::Click(Qt::MouseButton button)
{
    const QPoint centre = rect().center();
    RunHandler([&] {
        if (OnMouseDown)
            OnMouseDown(button, centre);
    });
    RunHandler([&] {
        if (OnMouseUp)
            OnMouseUp(button, centre);
    });
}

void ValueBox::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is let through here, so a held arrow key keeps stepping; only opening the editor
    // ignores repeats.
    if (const Qt::MouseButton button = StepButton(event); button != Qt::NoButton) {
        Click(button);
    } else if (OpensEditor(event) && !event->isAutoRepeat()) {
        StartEditing();
    } else {
        QFrame::keyPressEvent(event);
    }
}

void ValueBox::wheelEvent(QWheelEvent* event)
{
    // Fine-grained wheels send parts of a notch, so the rest is carried over: three turns of 50
    // make 150, which gives one click and leaves 30.
    wheelAngle_ += event->angleDelta().y();
    for (; wheelAngle_ >= WheelNotch; wheelAngle_ -= WheelNotch)
        Click(Qt::LeftButton);
    for (; wheelAngle_ <= -WheelNotch; wheelAngle_ += WheelNotch)
        Click(Qt::RightButton);
    event->accept();
}

void ValueBox::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void ValueBox::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

// ---- The editor ----

void ValueBox::StartEditing()
{
    if (editor_)
        return;
    editor_ = new QLineEdit(this);
    editor_->setFrame(false);
    editor_->setFont(font());
    editor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor_->setGeometry(contentsRect());
    editor_->setAccessibleName(accessibleName());
    // OnEditStart may offer another text for editing than the one displayed.
    editor_->setText(OnEditStart ? OnEditStart() : text_.trimmed());
    editor_->selectAll();
    // The filter is what ends the editing, on keys and on loss of focus alike.
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
}

// Closes the editor, first offering its text to OnEdited when apply is true. Returns without
// effect if no editor is open.
void ValueBox::FinishEditing(bool apply)
{
    if (!editor_)
        return;
    if (apply) {
        const QString text = editor_->text();
        bool taken = false;
        RunHandler([&] {
            if (OnEdited)
                OnEdited(text);
            // Reached only if OnEdited did not throw. Otherwise the editor stays open with its
            // text selected, ready to be corrected.
            taken = true;
        });
        if (!taken) {
            editor_->setFocus(Qt::OtherFocusReason);
            editor_->selectAll();
            return;
        }
    }
    QLineEdit* editor = editor_;
    // Moving the focus below sends the editor a FocusOut. Forgetting the editor and removing the
    // filter first keeps that from entering this method again.
    editor_ = nullptr;
    editor->removeEventFilter(this);
    // The box takes the focus before the editor hides, since Qt would otherwise pass it on to
    // another widget.
    setFocus(Qt::OtherFocusReason);
    editor->hide();
    // This may run inside the editor's own event delivery, so the editor must outlive the call.
    editor->deleteLater();
}

bool ValueBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Keeps Return and Escape from triggering window shortcuts while a value is typed.
        if (EndsEditing(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys handled here return true, so the line edit never sees them.
        if (key->key() == Qt::Key_Escape) {
            FinishEditing(false);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FinishEditing(true);
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Tab leaves the editor as it leaves the box.
            FinishEditing(false);
            // FinishEditing has put the focus on the box, so the move starts from there; Backtab
            // or Shift goes backwards.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        // Leaving for a message box or another program keeps the editor.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Any other loss of focus closes the editor and drops the typed text without calling
        // OnEdited.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            FinishEditing(false);
        break;
    }
    default: break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace sinevane
