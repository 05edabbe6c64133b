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
void ReachWithTab(TForm1& form)
{
    std::vector<QWidget*> controls;
    for (const LayoutRow& row : WindowLayout()) {
        auto* widget = qobject_cast<QWidget*>(ComponentOf(form, row.Component));
        const bool control = qobject_cast<ValueBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<TVornArrayBtn*>(widget) || qobject_cast<PictureWidget*>(widget) ||
                             (qobject_cast<CanvasWidget*>(widget) && widget != form.PaintBox1);
        if (control) controls.push_back(widget);
    }
    // The value boxes first, then the rest in the layout's order.
    std::stable_partition(controls.begin(), controls.end(),
                          [](QWidget* w) { return qobject_cast<ValueBox*>(w) != nullptr; });
    QWidget* previous = &form;
    for (QWidget* control : controls) {
        control->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    form.setFocusPolicy(Qt::ClickFocus);
    form.setFocus();

    MoveFocusWithArrows({form.radiobutton1, form.RadioButton2, form.RadioButton3});
    MoveFocusWithArrows({form.PaintBox2, form.PaintBox3, form.PaintBox4, form.PaintBox5});
    MoveFocusWithArrows({form.smoothbox, form.gridbox});
}

void EditValues(TForm1& form)
{
    for (ValueBox* box : form.ValueBoxes()) {
        box->OnEditStart = [&form, box] { return QString::fromStdString(EditText(form.Settings, box->Tag())); };
        box->OnEdited = [&form, box](const QString& text) { form.StaticText1Edited(box, text); };
    }
}

// A radio button's caption is "select" for every figure: its panel's
// equations tell them apart.
QString Equations(const QWidget* panel)
{
    QStringList lines;
    for (const QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        lines << label->text().trimmed();
    }
    return lines.join(QStringLiteral(", "));
}

void Name(TForm1& form)
{
    for (ValueBox* box : form.ValueBoxes()) box->setAccessibleName(QString::fromStdString(ValueName(box->Tag())));
    for (RadioButton* radio : form.RadioButtons()) {
        radio->setAccessibleName(QStringLiteral("figure %1").arg(radio->Tag()));
        radio->setAccessibleDescription(Equations(radio->parentWidget()));
    }
    form.VornArrayBtn1->setAccessibleName(form.Label12->text());
    form.VornArrayBtn1->setAccessibleDescription(form.VornArrayBtn1->Hint());
    form.VornArrayBtn1->BtnName = [](uint8_t n) {
        return n < PaletteNames.size() ? QString::fromLatin1(PaletteNames[n]) : QString();
    };
    form.SpeedButton1->setAccessibleDescription(
        QStringLiteral("sets the step size back to 1.0 and a, b, c and d back to 0"));
    // Roles first: naming a widget may already make Qt describe it.
    for (CanvasWidget* preview : form.PenPreviews()) {
        preview->Access.Role = QAccessible::RadioButton;
        preview->Access.Checked = [&form, preview] { return form.Settings.PenShape == preview->Tag(); };
        preview->Access.Press = [&form, preview] { RunHandler([&] { form.PaintBox2MouseDown(preview); }); };
        preview->setAccessibleName(QString::fromStdString(PenName(preview->Tag())));
        preview->setAccessibleDescription(form.Label14->text());
    }
    form.PaintBox1->Access.Role = QAccessible::Graphic;
    form.PaintBox1->setAccessibleName(QStringLiteral("drawing area"));
    for (PictureWidget* image : {form.openBtn, form.saveBtn, form.saveImageBtn, form.helpBtn, form.vorndataBtn}) {
        image->setAccessibleName(image->toolTip());
    }
}

} // namespace

void SetUpKeyboardAndAccess(TForm1& form)
{
    ReachWithTab(form);
    EditValues(form);
    Name(form);
}

} // namespace sinevane
