#pragma once
// The window's layout as data: every component once, in the order of the
// layout, with its place, looks, tag and the handlers its events call.
// BuildLayout makes the window from it; tests read it back.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "app/main_window.h"

namespace sinevane {

// Where the window keeps a component. The member's class is the component's
// kind: a paint box, panel, radio button, label, button array, value box,
// speed button, check box, image or timer.
using ComponentMember =
    std::variant<CanvasWidget* WindowParts::*, QFrame* WindowParts::*, RadioButton* WindowParts::*,
                 QLabel* WindowParts::*, TVornArrayBtn* WindowParts::*, ValueBox* WindowParts::*,
                 QPushButton* WindowParts::*, CheckBox* WindowParts::*, PictureWidget* WindowParts::*,
                 QTimer* WindowParts::*>;

QObject* ComponentOf(const WindowParts& parts, const ComponentMember& member);

struct FontSpec {
    const char* Family = nullptr; // none: the window's font
    int Pixels = 0;
    bool Bold = false;
    QFont::StyleHint Fallback = QFont::AnyStyle; // what stands in when the family is missing
};

QFont MakeFont(const FontSpec& style);

enum class EventKind { Paint, MouseDown, MouseUp, MouseMove, Click, Tick, BtnChange, BtnPaint };

// One event of a component and the handler of the window it calls.
struct ComponentEvent {
    EventKind Kind = EventKind::Paint;
    void (*Connect)(TForm1& form, QObject* component) = nullptr;
};

struct LayoutRow {
    ComponentMember Component;
    QFrame* WindowParts::* Parent = nullptr; // none: the window
    QPoint Place;                       // left, top in the parent's client area
    // Width × height. Images and the button array size themselves to their
    // pictures and buttons, and must come out at this size. Invalid for a
    // label that sizes itself to its text, and for the timer.
    QSize Size;
    const char* Caption = nullptr;
    FontSpec Font{};
    const QColor* TextColor = nullptr; // none: the window's
    uint8_t Tag = 0;
    std::array<ComponentEvent, 2> Events{};
    const char* Hint = nullptr;
    void (*Other)(QObject* component) = nullptr; // settings that only this component has
};

inline constexpr const char* WindowCaption = "3D Sinevane figures";
inline constexpr QSize ClientSize{1007, 883};
inline constexpr FontSpec WindowFont{"Arial", 16};

std::span<const LayoutRow> WindowLayout();

// The window's own settings and events, then every component of the layout,
// kept in `parts`, the window's own.
void BuildLayout(TForm1& form, WindowParts& parts);

} // namespace sinevane
