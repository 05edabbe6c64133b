/*
 * Prepares the finished window for use without a mouse. The Tab order comes from the layout table
 * with the value boxes moved to the front; the boxes get callbacks that read the settings when an
 * edit starts and hand typed text to the window; many names and descriptions are read from
 * captions, hints and tags already on the components. BuildLayout must therefore have run first.
 * The callbacks keep a reference to the window, which has to outlive them.
 */
#include "app/main_window_access.h"

#include <QAbstractButton>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/arrow_keys.h"
#include "app/main_window.h"
#include "app/main_window_layout.h"
#include "core/value_entry.h"

namespace sinevane {

namespace {

// Only Tab gives these the focus, never a click: a window worked with the
// mouse alone shows no focus frame. The window keeps the focus until then.
void ReachWithTab(TForm1& form, const WindowParts& parts)
{
    std::vector<QWidget*> controls;
    for (const LayoutRow& row : WindowLayout()) {
        // The timer's row yields null here, as it is no widget; the casts below then yield null
        // too and the row is left out.
        auto* widget = qobject_cast<QWidget*>(ComponentOf(parts, row.Component));
        const bool control = qobject_cast<ValueBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<TVornArrayBtn*>(widget) || qobject_cast<PictureWidget*>(widget) ||
                             (qobject_cast<CanvasWidget*>(widget) && widget != parts.PaintBox1);
        if (control) controls.push_back(widget);
    }
    // The value boxes first, then the rest in the layout's order.
    std::stable_partition(controls.begin(), controls.end(),
                          [](QWidget* w) { return qobject_cast<ValueBox*>(w) != nullptr; });
    QWidget* previous = &form;
    for (QWidget* control : controls) {
        control->setFocusPolicy(Qt::TabFocus);
        // Places control straight after previous, so the chain has to be built from front to back.
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    form.setFocusPolicy(Qt::ClickFocus);
    form.setFocus();

    MoveFocusWithArrows({parts.radiobutton1, parts.RadioButton2, parts.RadioButton3});
    MoveFocusWithArrows({parts.PaintBox2, parts.PaintBox3, parts.PaintBox4, parts.PaintBox5});
    MoveFocusWithArrows({parts.smoothbox, parts.gridbox});
}

void EditValues(TForm1& form, const WindowParts& parts)
{
    for (ValueBox* box : parts.ValueBoxes()) {
        // The text is fetched when an edit starts, not now, so it shows the settings of that
        // moment.
        box->OnEditStart = [&form, box] { return QString::fromStdString(EditText(form.Session().Settings, box->Tag())); };
        box->OnEdited = [&form, box](const QString& text) { form.StaticText1Edited(box, text); };
    }
}

// A radio button's caption is "select" for every figure: its panel's
// equations tell them apart.
QString Equations(const QWidget* panel)
{
    QStringList lines;
    // Direct children come in the order they were created, which is the table's. Figure 1 gives "x
    // = cos(at), y = sin(bt), z = sin(ct)", with the trailing space of the last caption trimmed.
    for (const QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        lines << label->text().trimmed();
    }
    return lines.join(QStringLiteral(", "));
}

void Name(TForm1& form, const WindowParts& parts)
{
    for (ValueBox* box : parts.ValueBoxes()) box->setAccessibleName(QString::fromStdString(ValueName(box->Tag())));
    for (RadioButton* radio : parts.RadioButtons()) {
        radio->setAccessibleName(QStringLiteral("figure %1").arg(radio->Tag()));
        radio->setAccessibleDescription(Equations(radio->parentWidget()));
    }
    parts.VornArrayBtn1->setAccessibleName(parts.Label12->text());
    parts.VornArrayBtn1->setAccessibleDescription(parts.VornArrayBtn1->Hint());
    parts.VornArrayBtn1->BtnName = [](uint8_t n) {
        // A number past the table gives an empty name instead of an out-of-range read.
        return n < PaletteNames.size() ? QString::fromLatin1(PaletteNames[n]) : QString();
    };
    parts.SpeedButton1->setAccessibleDescription(
        QStringLiteral("sets the step size back to 1.0 and a, b, c and d back to 0"));
    // Roles first: naming a widget may already make Qt describe it.
    for (CanvasWidget* preview : parts.PenPreviews()) {
        preview->Access.Role = QAccessible::RadioButton;
        // Compares with the settings at the time of the call, so undo or a loaded file needs no
        // update here.
        preview->Access.Checked = [&form, preview] { return form.Session().Settings.PenShape == preview->Tag(); };
        // Takes the same path as a mouse press on the preview, with RunHandler around it for what
        // the handler throws.
        preview->Access.Press = [&form, preview] { RunHandler([&] { form.PaintBox2MouseDown(preview); }); };
        preview->setAccessibleName(QString::fromStdString(PenName(preview->Tag())));
        preview->setAccessibleDescription(parts.Label14->text());
    }
    parts.PaintBox1->Access.Role = QAccessible::Graphic;
    parts.PaintBox1->setAccessibleName(QStringLiteral("drawing area"));
    for (PictureWidget* image : {parts.openBtn, parts.saveBtn, parts.saveImageBtn, parts.helpBtn, parts.vorndataBtn}) {
        image->setAccessibleName(image->toolTip());
    }
}

} // namespace

void SetUpKeyboardAndAccess(TForm1& form, const WindowParts& parts)
{
    ReachWithTab(form, parts);
    EditValues(form, parts);
    Name(form, parts);
}

} // namespace sinevane
