/*
 * Builds one grid row for each entry of ViewSettings and carries values between those rows and the
 * window. A typed or chosen value goes into a copy of the session's DrawingSettings, and the
 * copy's View is handed to form_.ChangeView; ShowView goes the other way, from the session to the
 * widgets. The panel holds no view of its own. The arrays fields_ and messages_ share the index of
 * ViewSettings, which Place finds for an id.
 */
#include "app/view_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>

#include "app/main_window.h"
#include "app/system_colors.h"
#include "core/value_readers.h"
#include "platform/application.h"

namespace sinevane {

namespace {

// A field's Return takes its value before the window's Return paints.
class ReturnBeforeShortcuts : public QObject {
public:
    using QObject::QObject;

protected:
    // Accepting ShortcutOverride tells Qt that the field wants the key, so Return or Enter arrives
    // as a normal key press and returnPressed fires instead of a window shortcut.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ViewPanel::ViewPanel(TForm1& form) : QWidget(&form, Qt::Tool), form_(form)
{
    setWindowTitle(QStringLiteral("View"));
    auto* grid = new QGridLayout(this);
    auto* returns = new ReturnBeforeShortcuts(this);
    int line = 0;
    for (std::size_t i = 0; i < ViewSettings.size(); ++i) {
        const SettingRow& row = Row(ViewSettings[i]);
        QWidget* field;
        if (row.Kind == SettingKind::Choice) {
            projection_ = new QComboBox(this);
            for (const std::string& choice : row.Choices) projection_->addItem(QString::fromStdString(choice));
            // The signal activated comes from the user's choice alone, so setCurrentIndex in
            // ShowView doesn't run Chosen again.
            connect(projection_, &QComboBox::activated, this, [this](int index) { RunHandler([&] { Chosen(index); }); });
            field = projection_;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setMinimumWidth(94);
            edit->installEventFilter(returns);
            const SettingId id = row.Id;
            connect(edit, &QLineEdit::returnPressed, this, [this, id] { RunHandler([&] { Typed(id); }); });
            // The projection's place in fields_ stays null, which is why ShowView tests it.
            fields_[i] = edit;
            field = edit;
        }
        field->setAccessibleName(QString::fromStdString(row.Words));
        auto* message = new QLabel(this);
        QPalette p = message->palette();
        p.setColor(QPalette::WindowText, colors::Red);
        message->setPalette(p);
        messages_[i] = message;
        grid->addWidget(new QLabel(QString::fromStdString(row.Words), this), line, 0);
        grid->addWidget(field, line, 1);
        grid->addWidget(message, line++, 2);
    }
    reset_ = new QPushButton(QStringLiteral("Reset"), this);
    reset_->setToolTip(QStringLiteral("the default view: no turn, zoom 1, oblique"));
    connect(reset_, &QPushButton::clicked, this, [this] { RunHandler([&] { form_.ResetView(); }); });
    grid->addWidget(reset_, line, 1);
    // Comes last because ShowView uses projection_ and the messages without a null test.
    ShowView();
}

std::size_t ViewPanel::Place(SettingId id) const
{
    const auto at = std::find(ViewSettings.begin(), ViewSettings.end(), id);
    // An id outside ViewSettings is a caller's mistake; without the throw it would index past the
    // arrays.
    if (at == ViewSettings.end()) throw std::logic_error("not a setting of the view");
    return std::size_t(at - ViewSettings.begin());
}

QLineEdit* ViewPanel::Field(SettingId id) const { return fields_[Place(id)]; }

QLabel* ViewPanel::Message(SettingId id) const { return messages_[Place(id)]; }

void ViewPanel::ShowView()
{
    const DrawingSettings& settings = form_.Session().Settings;
    for (std::size_t i = 0; i < ViewSettings.size(); ++i) {
        const SettingRow& row = Row(ViewSettings[i]);
        if (fields_[i]) fields_[i]->setText(QString::fromStdString(SettingText(row, row.Get(settings))));
        messages_[i]->clear();
    }
    // The list's index is the projection kind's number, here and in Chosen, so the row's Choices
    // must keep the order of the kinds.
    projection_->setCurrentIndex(int(settings.View.Kind));
}

// A value the table refuses is named beside its field, in the table's words;
// the view stays as it is.
void ViewPanel::Typed(SettingId id)
{
    const SettingRow& row = Row(id);
    // Works on a copy, so a refused value leaves the session untouched.
    DrawingSettings settings = form_.Session().Settings;
    try {
        row.Set(settings, ReadSetting(row, Field(id)->text().toStdString(), row.Name));
    } catch (const UsageError& e) {
        Message(id)->setText(QString::fromUtf8(e.what()));
        // The refused text stays in the field to be corrected, and the message stays until
        // ShowView clears it.
        return;
    }
    form_.ChangeView(settings.View);
}

void ViewPanel::Chosen(int index)
{
    DrawingSettings settings = form_.Session().Settings;
    Row(SettingId::Projection).Set(settings, double(index));
    form_.ChangeView(settings.View);
}

} // namespace sinevane
