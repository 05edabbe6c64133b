#pragma once
// A radio button and a check box whose whole area is the button: a click
// anywhere on the control counts, not only on the indicator and the caption.

#include <QCheckBox>
#include <QRadioButton>

#include <functional>

#include "platform/tagged.h"

namespace sinevane {

// Reports every mouse press with its button, and Space as a left press. It
// checks itself on a left click or Space and never unchecks itself, and no
// other radio button unchecks it: each one is meant to sit alone, and its
// owner keeps a group apart.
class RadioButton : public QRadioButton, public Tagged {
    Q_OBJECT
public:
    explicit RadioButton(const QString& text, QWidget* parent = nullptr);

    std::function<void(Qt::MouseButton)> OnMouseDown;

protected:
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;
};

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override;
};

} // namespace sinevane
