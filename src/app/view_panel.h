#pragma once
// The "View" tool window: the six values of the view the figure is seen
// from, as the drawing area shows it, each of which takes a typed value; and
// a reset to the default view. The window's drags and wheel change the same
// values, and the panel shows them as they change.

#include <QWidget>

#include <array>

#include "session/view_gestures.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sinevane {

class TForm1;

class ViewPanel : public QWidget {
    Q_OBJECT
public:
    explicit ViewPanel(TForm1& form);

    // The fields show the window's view again; their messages go.
    void ShowView();

    // A field a value is typed into, or the projection's list; its message.
    QLineEdit* Field(SettingId id) const;
    QComboBox* ProjectionList() const { return projection_; }
    QLabel* Message(SettingId id) const;
    QPushButton* ResetButton() const { return reset_; }

private:
    std::size_t Place(SettingId id) const;
    void Typed(SettingId id);
    void Chosen(int index);

    TForm1& form_;
    std::array<QLineEdit*, ViewSettings.size()> fields_{}; // none for the projection
    std::array<QLabel*, ViewSettings.size()> messages_{};
    QComboBox* projection_ = nullptr;
    QPushButton* reset_ = nullptr;
};

} // namespace sinevane
