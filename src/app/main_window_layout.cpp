/*
 * Builds the window's components from one constexpr table whose rows give parent, place, looks,
 * tag, events and an extra setting. BuildLayout first gives the window the colours and font its
 * children inherit, then creates the components in row order and stores their pointers in
 * WindowParts, and connects the events in a second pass. Kinds and handlers are checked by type
 * when the table is compiled, while As checks at run time that an event or setting suits its
 * component. The order of the rows matters: a parent must precede its children, and the Tab order
 * is derived from it.
 */
#include "app/main_window_layout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPalette>

#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/application.h"
#include "app/artwork/artwork.h"
#include "app/system_colors.h"

namespace sinevane {

namespace {

// A component of the kind an event or setting expects; anything else is a
// mistake in the table, reported while the window is built.
template <typename Class>
Class& As(QObject* component)
{
    // The component must not be null: the message below asks it for its class. A Tick event in a
    // label's row, for example, would be reported as an event of a QTimer given to a QLabel.
    auto* typed = dynamic_cast<Class*>(component);
    if (!typed) {
        throw std::logic_error(std::string("the layout gives a setting or an event of a ") +
                               Class::staticMetaObject.className() + " to a " +
                               component->metaObject()->className());
    }
    return *typed;
}

// ---- Kinds: each takes only a member of its own class ----

namespace kind {
// These functions return their argument unchanged; the check lies in the parameter type. A pointer
// to a QLabel* member does not convert to a pointer to a QFrame* member, although QLabel derives
// from QFrame, so a row with the wrong kind does not compile. The result is the variant that
// Create later visits.
constexpr ComponentMember PaintBox(CanvasWidget* WindowParts::* member) { return member; }
constexpr ComponentMember Panel(QFrame* WindowParts::* member) { return member; }
constexpr ComponentMember RadioButton(sinevane::RadioButton* WindowParts::* member) { return member; }
constexpr ComponentMember Label(QLabel* WindowParts::* member) { return member; }
constexpr ComponentMember ButtonArray(TVornArrayBtn* WindowParts::* member) { return member; }
constexpr ComponentMember ValueBox(sinevane::ValueBox* WindowParts::* member) { return member; }
constexpr ComponentMember SpeedButton(QPushButton* WindowParts::* member) { return member; }
constexpr ComponentMember CheckBox(sinevane::CheckBox* WindowParts::* member) { return member; }
constexpr ComponentMember Image(PictureWidget* WindowParts::* member) { return member; }
constexpr ComponentMember Timer(QTimer* WindowParts::* member) { return member; }
} // namespace kind

// ---- Events: each connects a component's event to a handler of the window ----

// The platform's widgets already hand errors from their notifications to the
// error handler; Qt's own signals reach the handlers through RunHandler.
template <typename Sender, typename Signal>
void ConnectSignal(TForm1& form, Sender& sender, Signal signal, void (TForm1::*handler)())
{
    // The form as context object ends the connection when it is destroyed. The lambda takes no
    // arguments, so Qt drops the bool that toggled and clicked carry.
    QObject::connect(&sender, signal, &form, [&form, handler] { RunHandler([&form, handler] { (form.*handler)(); }); });
}

template <void (TForm1::*handler)()>
void ConnectPaint(TForm1& form, QObject* component)
{
    As<CanvasWidget>(component).OnPaint = [&form] { (form.*handler)(); };
}

// One handler serves the four pen previews, so the lambda keeps the box and passes it on; the
// handler reads its tag to choose the pen.
template <void (TForm1::*handler)(CanvasWidget*)>
void ConnectPaint(TForm1& form, QObject* component)
{
    auto* box = &As<CanvasWidget>(component);
    box->OnPaint = [&form, box] { (form.*handler)(box); };
}

// Passes the mouse button on, since StaticText1MouseDown steps up for the left button and down for
// another; the position is dropped.
template <void (TForm1::*handler)(ValueBox*, Qt::MouseButton)>
void ConnectMouseDown(TForm1& form, QObject* component)
{
    auto* box = &As<ValueBox>(component);
    box->OnMouseDown = [&form, box](Qt::MouseButton button, QPoint) { (form.*handler)(box, button); };
}

template <void (TForm1::*handler)(RadioButton*)>
void ConnectMouseDown(TForm1& form, QObject* component)
{
    auto* radio = &As<RadioButton>(component);
    radio->OnMouseDown = [&form, radio](Qt::MouseButton) { (form.*handler)(radio); };
}

template <void (TForm1::*handler)(CanvasWidget*)>
void ConnectMouseDown(TForm1& form, QObject* component)
{
    auto* box = &As<CanvasWidget>(component);
    box->OnMouseDown = [&form, box](Qt::MouseButton, QPoint) { (form.*handler)(box); };
}

// The release needs no sender: StaticText1MouseUp sets the held value to 0 for whichever box was
// held, and a later Timer1 tick finds the 0 and stops the timer.
template <void (TForm1::*handler)()>
void ConnectMouseUp(TForm1& form, QObject* component)
{
    As<ValueBox>(component).OnMouseUp = [&form](Qt::MouseButton, QPoint) { (form.*handler)(); };
}

// Passes the picture, because openBtnMouseMove compares its tag with the highlighted tool and does
// nothing when they are equal.
template <void (TForm1::*handler)(PictureWidget*)>
void ConnectMouseMove(TForm1& form, QObject* component)
{
    auto* image = &As<PictureWidget>(component);
    image->OnMouseMove = [&form, image](QPoint) { (form.*handler)(image); };
}

// Chooses how to connect by the component's class. What is neither a picture nor a check box must
// be a push button, or As throws while the window is built.
template <void (TForm1::*handler)()>
void ConnectClick(TForm1& form, QObject* component)
{
    if (auto* image = qobject_cast<PictureWidget*>(component)) {
        image->OnClick = [&form] { (form.*handler)(); };
    } else if (auto* box = qobject_cast<CheckBox*>(component)) {
        // A check box's handler runs whenever its state changes, also from code.
        ConnectSignal(form, *box, &QCheckBox::toggled, handler);
    } else {
        ConnectSignal(form, As<QPushButton>(component), &QPushButton::clicked, handler);
    }
}

template <void (TForm1::*handler)()>
void ConnectTick(TForm1& form, QObject* component)
{
    ConnectSignal(form, As<QTimer>(component), &QTimer::timeout, handler);
}

// Reduces the palette's callback to the button number, which is also the index into Palette; the
// status and mouse button are dropped.
template <void (TForm1::*handler)(uint8_t)>
void ConnectBtnChange(TForm1& form, QObject* component)
{
    As<TVornArrayBtn>(component).onBtnChange = [&form](TVornArrayBtn*, uint8_t BtnNr, TBtnStatus, Qt::MouseButton) {
        (form.*handler)(BtnNr);
    };
}

template <void (TForm1::*handler)(uint8_t)>
void ConnectBtnPaint(TForm1& form, QObject* component)
{
    As<TVornArrayBtn>(component).onBtnPaint = [&form](TVornArrayBtn*, uint8_t BtnNr, TBtnStatus) {
        (form.*handler)(BtnNr);
    };
}

// Each of these templates pairs an event kind with a connector instantiated for the handler. Where
// a connector has several overloads, the handler's type selects one: PaintBox1Paint gets the
// ConnectPaint without a sender, PaintBox2Paint the one that passes the canvas. A handler whose
// type fits no overload does not compile. Nothing is connected here; BuildLayout calls the stored
// function later.
template <auto handler>
constexpr ComponentEvent Paint{EventKind::Paint, &ConnectPaint<handler>};
template <auto handler>
constexpr ComponentEvent MouseDown{EventKind::MouseDown, &ConnectMouseDown<handler>};
template <auto handler>
constexpr ComponentEvent MouseUp{EventKind::MouseUp, &ConnectMouseUp<handler>};
template <auto handler>
constexpr ComponentEvent MouseMove{EventKind::MouseMove, &ConnectMouseMove<handler>};
template <auto handler>
constexpr ComponentEvent Click{EventKind::Click, &ConnectClick<handler>};
template <auto handler>
constexpr ComponentEvent Tick{EventKind::Tick, &ConnectTick<handler>};
template <auto handler>
constexpr ComponentEvent BtnChange{EventKind::BtnChange, &ConnectBtnChange<handler>};
template <auto handler>
constexpr ComponentEvent BtnPaint{EventKind::BtnPaint, &ConnectBtnPaint<handler>};

// ---- Settings that only one component or a few have ----

void CheckedAtStart(QObject* component) { As<QAbstractButton>(component).setChecked(true); }

void HandCursor(QObject* component) { As<QWidget>(component).setCursor(Qt::PointingHandCursor); }

// The repeat keeps its intervals to the millisecond, not within a coarse
// timer's few per cent.
void PreciseTimer(QObject* component) { As<QTimer>(component).setTimerType(Qt::PreciseTimer); }

// Drawn again for the screen's density whenever the window moves to another.
template <QImage (*picture)(int)>
void Picture(QObject* component)
{
    // A row's extra setting is a plain function of the component, so the drawing function comes in
    // as a template argument. The widget is given that function rather than an image, and can call
    // it again for another density.
    As<PictureWidget>(component).SetPicture(PictureWidget::PictureSource(picture));
}

// The palette: seven raised 22 x 22 buttons, one above the other.
void SevenButtonsInAColumn(QObject* component)
{
    // With these numbers the column is 7 × 22 + 6 × 1 = 160 pixels high and 22 wide, the size in
    // the table's row, which Build does not apply. Button numbers index Palette, so the rows must
    // not outnumber its colours.
    auto& palette = As<TVornArrayBtn>(component);
    palette.SetRows(7);
    palette.SetColumns(1);
    palette.SetBtnWidth(22);
    palette.SetBtnHeight(22);
    palette.SetBtnSpacing(1);
    palette.SetBorder(0);
    palette.SetBtnShape(bs3D);
    // VornArrayBtn1BtnPaint leaves the same 2 pixels free on every side of a button's rectangle,
    // so the two numbers belong together.
    palette.SetBtnEdge(2);
}

// ---- The layout ----

// The components by their members, in columns as wide as the window's own.
using TParts = WindowParts;
// A null member pointer marks a top-level row; Create then takes the window itself as parent.
constexpr QFrame* TParts::* Window = nullptr;
// A default QSize is -1 × -1 and so not valid, which tells Build to measure the label's text.
constexpr QSize FitsText{};

constexpr FontSpec ArialBold16{"Arial", 16, true};
constexpr FontSpec ArialBold27{"Arial", 27, true};
constexpr FontSpec Arial12{"Arial", 12};
// The TypeWriter hint asks for a fixed-pitch substitute where Courier New is missing, so that the
// digits in the value boxes keep one width.
constexpr FontSpec CourierNewBold16{"Courier New", 16, true, QFont::TypeWriter};

// clang-format off
constexpr LayoutRow Layout[] = {
//   component                                  parent           left, top   width × height caption   font              text colour          tag
//       events → handlers                                                                       hint               other
    {kind::PaintBox(&TParts::PaintBox1),        Window,          {8, 72},    {800, 800},    nullptr,  {},               nullptr,             0,
        {Paint<&TForm1::PaintBox1Paint>}},
    {kind::Panel(&TParts::Panel2),              Window,          {824, 72},  {169, 105}},
    {kind::RadioButton(&TParts::radiobutton1),  &TParts::Panel2, {8, 8},     {81, 17},      "select", {},               nullptr,             1,
        {MouseDown<&TForm1::radiobutton1MouseDown>},                                            nullptr,           CheckedAtStart},
    {kind::Label(&TParts::Label1),              &TParts::Panel2, {8, 32},    FitsText,      "x = cos(at)"},
    {kind::Label(&TParts::Label2),              &TParts::Panel2, {8, 56},    FitsText,      "y = sin(bt)"},
    {kind::Label(&TParts::Label3),              &TParts::Panel2, {8, 80},    FitsText,      "z = sin(ct) "},
    {kind::Panel(&TParts::Panel1),              Window,          {824, 184}, {169, 105}},
    {kind::RadioButton(&TParts::RadioButton2),  &TParts::Panel1, {8, 8},     {81, 17},      "select", {},               nullptr,             2,
        {MouseDown<&TForm1::radiobutton1MouseDown>}},
    {kind::Label(&TParts::Label9),              &TParts::Panel1, {8, 32},    FitsText,      "x = (cos(at)+cos(bt))/2"},
    {kind::Label(&TParts::Label10),             &TParts::Panel1, {8, 56},    FitsText,      "y = (sin(at)+sin(ct))/2"},
    {kind::Label(&TParts::Label11),             &TParts::Panel1, {8, 80},    FitsText,      "z = sin(dt)"},
    {kind::Panel(&TParts::Panel3),              Window,          {824, 296}, {169, 105}},
    {kind::RadioButton(&TParts::RadioButton3),  &TParts::Panel3, {8, 8},     {73, 17},      "select", {},               nullptr,             3,
        {MouseDown<&TForm1::radiobutton1MouseDown>}},
    {kind::Label(&TParts::Label15),             &TParts::Panel3, {8, 32},    FitsText,      "x= sin(at)*(1+cos(bt))/2"},
    {kind::Label(&TParts::Label16),             &TParts::Panel3, {8, 56},    FitsText,      "y= sin(at)*(1+sin(ct))/2"},
    {kind::Label(&TParts::Label17),             &TParts::Panel3, {8, 80},    FitsText,      "z= sin(dt)"},
    {kind::Label(&TParts::Label12),             Window,          {824, 416}, FitsText,      "color"},
    {kind::Label(&TParts::Label4),              Window,          {960, 416}, FitsText,      "+/- ",   ArialBold16},
    {kind::ButtonArray(&TParts::VornArrayBtn1), Window,          {832, 440}, {22, 160},     nullptr,  {},               nullptr,             0,
        {BtnChange<&TForm1::VornArrayBtn1BtnChange>, BtnPaint<&TForm1::VornArrayBtn1BtnPaint>}, "color selection", SevenButtonsInAColumn},
    {kind::ValueBox(&TParts::StaticText1),      Window,          {896, 440}, {94, 25},      nullptr,  CourierNewBold16, &colors::Black,      0,
        {MouseDown<&TForm1::StaticText1MouseDown>, MouseUp<&TForm1::StaticText1MouseUp>}},
    {kind::Label(&TParts::Label5),              Window,          {880, 480}, FitsText,      "a",      ArialBold16},
    {kind::ValueBox(&TParts::StaticText2),      Window,          {896, 480}, {94, 25},      nullptr,  CourierNewBold16, &colors::Black,      1,
        {MouseDown<&TForm1::StaticText1MouseDown>, MouseUp<&TForm1::StaticText1MouseUp>}},
    {kind::Label(&TParts::Label6),              Window,          {880, 512}, FitsText,      "b",      ArialBold16},
    {kind::ValueBox(&TParts::StaticText3),      Window,          {896, 512}, {94, 25},      nullptr,  CourierNewBold16, &colors::WindowText, 2,
        {MouseDown<&TForm1::StaticText1MouseDown>, MouseUp<&TForm1::StaticText1MouseUp>}},
    {kind::Label(&TParts::Label7),              Window,          {880, 544}, FitsText,      "c",      ArialBold16},
    {kind::ValueBox(&TParts::StaticText4),      Window,          {896, 544}, {94, 25},      nullptr,  CourierNewBold16, &colors::Black,      3,
        {MouseDown<&TForm1::StaticText1MouseDown>, MouseUp<&TForm1::StaticText1MouseUp>}},
    {kind::Label(&TParts::Label8),              Window,          {880, 576}, FitsText,      "d",      ArialBold16},
    {kind::ValueBox(&TParts::StaticText5),      Window,          {896, 576}, {94, 25},      nullptr,  CourierNewBold16, &colors::WindowText, 4,
        {MouseDown<&TForm1::StaticText1MouseDown>, MouseUp<&TForm1::StaticText1MouseUp>}},
    {kind::Label(&TParts::Label13),             Window,          {848, 616}, FitsText,      "steps"},
    {kind::ValueBox(&TParts::StaticText6),      Window,          {896, 616}, {94, 25},      nullptr,  CourierNewBold16, &colors::WindowText, 5,
        {MouseDown<&TForm1::StaticText1MouseDown>, MouseUp<&TForm1::StaticText1MouseUp>}},
    {kind::SpeedButton(&TParts::SpeedButton1),  Window,          {960, 648}, {23, 22},      "X",      ArialBold27,      &colors::Red,        0,
        {Click<&TForm1::SpeedButton1Click>}},
    {kind::Label(&TParts::Label14),             Window,          {832, 664}, FitsText,      "pen"},
    {kind::PaintBox(&TParts::PaintBox2),        Window,          {832, 688}, {31, 31},      nullptr,  {},               nullptr,             1,
        {MouseDown<&TForm1::PaintBox2MouseDown>, Paint<&TForm1::PaintBox2Paint>},               nullptr,           HandCursor},
    {kind::PaintBox(&TParts::PaintBox3),        Window,          {872, 688}, {31, 31},      nullptr,  {},               nullptr,             2,
        {MouseDown<&TForm1::PaintBox2MouseDown>, Paint<&TForm1::PaintBox2Paint>},               nullptr,           HandCursor},
    {kind::PaintBox(&TParts::PaintBox4),        Window,          {912, 688}, {31, 31},      nullptr,  {},               nullptr,             3,
        {MouseDown<&TForm1::PaintBox2MouseDown>, Paint<&TForm1::PaintBox2Paint>},               nullptr,           HandCursor},
    {kind::PaintBox(&TParts::PaintBox5),        Window,          {952, 688}, {31, 31},      nullptr,  {},               nullptr,             4,
        {MouseDown<&TForm1::PaintBox2MouseDown>, Paint<&TForm1::PaintBox2Paint>},               nullptr,           HandCursor},
    {kind::CheckBox(&TParts::smoothbox),        Window,          {832, 736}, {81, 17},      "smooth", {},               nullptr,             0,
        {Click<&TForm1::smoothboxClick>}},
    {kind::CheckBox(&TParts::gridbox),          Window,          {832, 760}, {65, 17},      "grid",   {},               nullptr,             0,
        {Click<&TForm1::gridboxClick>}},
    {kind::SpeedButton(&TParts::paintBtn),      Window,          {824, 792}, {57, 22},      "paint",  ArialBold16,      &colors::Green,      0,
        {Click<&TForm1::paintBtnClick>}},
    {kind::SpeedButton(&TParts::clearBtn),      Window,          {928, 792}, {57, 22},      "clear",  ArialBold16,      &colors::Red,        0,
        {Click<&TForm1::clearBtnClick>}},
    {kind::Label(&TParts::msglabel),            Window,          {824, 848}, {169, 18},     nullptr,  ArialBold16,      &colors::Black},
    {kind::Image(&TParts::openBtn),             Window,          {8, 8},     {50, 46},      nullptr,  {},               nullptr,             1,
        {Click<&TForm1::openBtnClick>, MouseMove<&TForm1::openBtnMouseMove>},                   "open settings",   Picture<OpenFolderPicture>},
    {kind::Image(&TParts::saveBtn),             Window,          {72, 8},    {49, 40},      nullptr,  {},               nullptr,             2,
        {Click<&TForm1::saveBtnClick>, MouseMove<&TForm1::openBtnMouseMove>},                   "save settings",   Picture<SaveSettingsPicture>},
    {kind::Image(&TParts::saveImageBtn),        Window,          {136, 8},   {50, 50},      nullptr,  {},               nullptr,             3,
        {Click<&TForm1::saveImageBtnClick>, MouseMove<&TForm1::openBtnMouseMove>},              "save image",      Picture<SaveImagePicture>},
    {kind::Image(&TParts::helpBtn),             Window,          {200, 8},   {65, 40},      nullptr,  {},               nullptr,             4,
        {Click<&TForm1::helpBtnClick>, MouseMove<&TForm1::openBtnMouseMove>},                   "help",            Picture<HelpPicture>},
    {kind::Image(&TParts::vorndataBtn),         Window,          {856, 8},   {125, 30},     nullptr,  {},               nullptr,             0,
        {Click<&TForm1::vorndataBtnClick>},                                                     "visit website",   Picture<LogoPicture>},
    {kind::Label(&TParts::Label18),             Window,          {960, 48},  FitsText,      "v1.1",   Arial12},
    {kind::Timer(&TParts::Timer1),              Window,          {},         {},            nullptr,  {},               nullptr,             0,
        {Tick<&TForm1::Timer1Timer>},                                                           nullptr,           PreciseTimer},
};
// clang-format on

// The three file dialogs of the layout are built with the window: they have
// no place, looks or events.

// ---- Building ----

void SetTextColor(QWidget& widget, const QColor& c)
{
    // Starts from the palette the widget has now, so its other colours are kept. Three roles are
    // changed because the kind of widget decides which one is used: a label draws with WindowText,
    // a push button with ButtonText.
    QPalette p = widget.palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    widget.setPalette(p);
}

// Places are relative to the parent: radiobutton1 at 8, 8 in Panel2 at 824, 72 lies at 832, 80 in
// the window.
QRect Geometry(const LayoutRow& row) { return {row.Place, row.Size}; }

// What each kind takes from its row besides the font and the tag.
void Build(CanvasWidget& box, const LayoutRow& row) { box.setGeometry(Geometry(row)); }

void Build(QFrame& panel, const LayoutRow& row)
{
    panel.setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel.setLineWidth(1);
    panel.setGeometry(Geometry(row));
}

// QLabel derives from QFrame, so without this overload a label would be built as a raised panel.
void Build(QLabel& label, const LayoutRow& row)
{
    label.setText(row.Caption);
    if (row.TextColor) SetTextColor(label, *row.TextColor);
    // In the table msglabel is the one label with a size of its own; the others use FitsText and
    // go on to be measured.
    if (row.Size.isValid()) {
        label.setGeometry(Geometry(row)); // fixed: the text never resizes it
        return;
    }
    // Measured in the label's font, which Create has to set beforehand. Trailing spaces count
    // towards the width, as in "+/- ". The size is taken once: a later change of text would not
    // adjust it.
    const QFontMetrics metrics(label.font());
    label.setGeometry({row.Place, QSize(metrics.horizontalAdvance(label.text()), metrics.height() + 1)});
}

void Build(TVornArrayBtn& palette, const LayoutRow& row)
{
    palette.SetHint(row.Hint);
    palette.move(row.Place); // its buttons give its size
}

void Build(ValueBox& box, const LayoutRow& row)
{
    box.SetColor(colors::InactiveCaption);
    if (row.TextColor) box.SetTextColor(*row.TextColor);
    box.setGeometry(Geometry(row));
}

// Radio buttons, check boxes and speed buttons. What the keyboard reaches is
// set up with the other keys (main_window_access.cpp).
void Build(QAbstractButton& button, const LayoutRow& row)
{
    button.setText(row.Caption);
    if (row.TextColor) SetTextColor(button, *row.TextColor);
    button.setGeometry(Geometry(row));
}

void Build(PictureWidget& image, const LayoutRow& row)
{
    image.setToolTip(row.Hint);
    image.move(row.Place); // its picture gives its size
}

// A timer takes nothing more from its row, but the visitor in Create is compiled for the timer too
// and needs an overload to call.
void Build(QTimer&, const LayoutRow&) {}

// Makes one component, stores it and applies its row. The visitor is instantiated per kind, so
// steps that depend on the class are chosen with if constexpr. The sequence counts: Other comes
// early, as it gives the palette and the pictures what their size depends on; Build comes last,
// because it measures labels in their font.
void Create(TForm1& form, WindowParts& parts, const LayoutRow& row)
{
    // A panel's pointer is set when its own row is created, so that row must come before those
    // naming it as parent; until then it holds no usable value. The Qt parent also owns the
    // component and deletes it.
    QWidget* parent = row.Parent ? static_cast<QWidget*>(parts.*row.Parent) : &form;
    std::visit(
        [&](auto member) {
            using Class = std::remove_pointer_t<std::remove_reference_t<decltype(parts.*member)>>;
            Class* component;
            // A class that cannot be made from a parent alone gets an empty text first; Build sets
            // the caption afterwards.
            if constexpr (std::is_constructible_v<Class, QWidget*>) component = new Class(parent);
            else component = new Class(QString(), parent);
            parts.*member = component;
            if (row.Other) row.Other(component);
            // Classes not derived from Tagged ignore the row's tag. Shared handlers rely on it:
            // tag 3 makes StaticText4 the box of value 3, the one beside the label "c".
            if constexpr (std::is_base_of_v<Tagged, Class>) component->SetTag(row.Tag);
            if constexpr (std::is_base_of_v<QWidget, Class>) {
                // An empty font spec has no family, and the component keeps the font it inherits
                // from the window.
                if (row.Font.Family) component->setFont(MakeFont(row.Font));
                // Controls take the mouse moves over them: only the bare
                // background is the window's.
                component->setAttribute(Qt::WA_NoMousePropagation);
                // A control that paints its own background does not make the
                // window repaint (and so lose its hover frame) when, say, the
                // status line changes. The pictures stay see-through.
                if constexpr (!std::is_same_v<Class, PictureWidget>) component->setAutoFillBackground(true);
            }
            Build(*component, row);
        },
        row.Component);
}

} // namespace

// Reads the pointer that the member stands for and widens it to QObject*, since the visitor must
// return one type for the different kinds. The result is usable once Create has filled parts.
QObject* ComponentOf(const WindowParts& parts, const ComponentMember& member)
{
    return std::visit([&](auto m) -> QObject* { return parts.*m; }, member);
}

// Full hinting rounds every glyph advance to whole pixels, which gives the
// labels the widths the layout is measured in.
QFont MakeFont(const FontSpec& style)
{
    QFont font(style.Family);
    font.setStyleHint(style.Fallback);
    font.setPixelSize(style.Pixels);
    font.setBold(style.Bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The table has static storage, so the span stays valid for the life of the program. Its order
// also serves as Tab order for the controls that are not value boxes.
std::span<const LayoutRow> WindowLayout() { return Layout; }

// Must run before FormCreate and SetUpKeyboardAndAccess, which use the components. A second call
// would create them again and overwrite the stored pointers.
void BuildLayout(TForm1& form, WindowParts& parts)
{
    form.setWindowTitle(WindowCaption);
    form.setFixedSize(ClientSize);
    form.SetColor(colors::ButtonFace);
    // Children inherit this palette: a control that fills its own background takes the Window
    // colour from it and so blends with the window.
    QPalette p = form.palette();
    p.setColor(QPalette::Window, colors::ButtonFace);
    p.setColor(QPalette::Button, colors::ButtonFace);
    p.setColor(QPalette::WindowText, colors::WindowText);
    form.setPalette(p);
    // Set before the rows are built, because a label without a font of its own is measured in this
    // one.
    form.setFont(MakeFont(WindowFont));
    form.OnPaint = [&form] { form.FormPaint(); };
    // Controls keep the moves over them, so this answers moves on the bare background and takes
    // the highlight off a tool once the pointer has left its picture.
    form.OnMouseMove = [&form](QPoint) { form.FormMouseMove(); };

    // Creation order is also child order: Equations in main_window_access.cpp relies on it to list
    // a panel's x, y and z in sequence.
    for (const LayoutRow& row : Layout) Create(form, parts, row);
    // Wired once every component exists: a handler may reach any of them.
    for (const LayoutRow& row : Layout) {
        for (const ComponentEvent& event : row.Events) {
            // Event slots that a row leaves empty have no connector and are skipped.
            if (event.Connect) event.Connect(form, ComponentOf(parts, row.Component));
        }
    }
}

} // namespace sinevane
