#pragma once
// A sunken, right-aligned text box for a number the user steps with the
// mouse. The text is drawn whole, trailing spaces included, so that values
// padded on the right line up their decimal points in a fixed-pitch font.

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QString>

#include <functional>

#include "tagged.h"

namespace sinevane {

class ValueBox : public QFrame, public Tagged {
    Q_OBJECT
public:
    explicit ValueBox(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return text_; }
    void SetColor(const QColor& background);
    QColor Color() const { return background_; }
    void SetTextColor(const QColor& c);
    QColor TextColor() const { return textColor_; }

    // The release arrives here even outside the box: Qt keeps the mouse with
    // the widget that took the press until the button goes up.
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    QColor background_;
    QColor textColor_;
};

} // namespace sinevane
