/*
 * Builds the context menu for colouring the curve and turns a picked entry back into settings.
 * Each choice carries its setting as "name=value" text in the action's data, made from the same
 * setting table that WithColourChoice later reads it with, so the menu itself changes no settings.
 * The check marks show the settings passed in, so a menu built earlier does not follow later
 * changes. MenuOnRightClick is independent of the menu's contents: it just reports the global
 * point at which to open one.
 */
#include "app/colour_menu.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <array>

#include "core/setting_table.h"
#include "core/value_readers.h"

namespace sinevane {

namespace {

// A strip of the gradient, band by band, as the entry's icon.
QIcon GradientIcon(uint32_t gradient, uint32_t penColour)
{
    constexpr int Bands = 16, Width = 48, Height = 12;
    QPixmap strip(Width, Height);
    QPainter painter(&strip);
    const std::vector<uint32_t> colours = BandColours(gradient, penColour, Bands);
    for (int b = 0; b < Bands; ++b) {
        const uint32_t c = colours[std::size_t(b)];
        // The width is the difference of two rounded edges, so neighbouring bands meet without
        // gaps even if Width stops being a multiple of Bands. Here each band is 3 pixels: band 5
        // runs from 15 to 18.
        painter.fillRect(b * Width / Bands, 0, (b + 1) * Width / Bands - b * Width / Bands, Height,
                         QColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)));
    }
    return QIcon(strip);
}

QAction* Choice(QMenu& menu, QActionGroup& group, const QString& text, const SettingRow& row, double value,
                const DrawingSettings& settings)
{
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    // Compared exactly, so an entry is checked when its value equals the stored one to the last
    // bit.
    action->setChecked(row.Get(settings) == value);
    action->setData(QString::fromStdString(row.Name + "=" + SettingText(row, value)));
    group.addAction(action);
    return action;
}

} // namespace

std::unique_ptr<QMenu> MakeColourMenu(const DrawingSettings& settings, QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName("colourMenu");

    const SettingRow& colors = Row(SettingId::Colors);
    // The groups belong to the menu and are deleted with it; each keeps its own entries exclusive.
    auto* modes = new QActionGroup(menu.get());
    const std::array<const char*, 3> modeTexts = {"One pen colour", "Colours along the curve", "Colours by depth"};
    for (std::size_t m = 0; m < modeTexts.size(); ++m) {
        // The position in modeTexts is the stored value, so reordering the texts changes what they
        // select.
        Choice(*menu, *modes, QString::fromLatin1(modeTexts[m]), colors, double(m), settings);
    }
    menu->addSeparator();

    const SettingRow& gradientRow = Row(SettingId::Gradient);
    QMenu* gradients = menu->addMenu(QStringLiteral("Gradient"));
    auto* gradientGroup = new QActionGroup(menu.get());
    const std::span<const NamedGradient> named = NamedGradients();
    for (std::size_t g = 0; g < named.size(); ++g) {
        // A named gradient is its index in the top byte: index 2 gives 0x02000000. A double holds
        // any 32-bit word exactly, so the conversion below loses nothing.
        const uint32_t word = uint32_t(g) << 24;
        QAction* action = Choice(*gradients, *gradientGroup,
                                 QString::fromLatin1(named[g].Name) + QStringLiteral(": ") +
                                     QString::fromLatin1(named[g].Words),
                                 gradientRow, double(word), settings);
        action->setIcon(GradientIcon(word, settings.PenColor));
    }
    gradients->addSeparator();
    // From the pen colour to another of the palette's.
    for (std::size_t p = 0; p < Palette.size(); ++p) {
        const uint32_t word = PenToWord(Palette[p]);
        QAction* action = Choice(*gradients, *gradientGroup,
                                 QStringLiteral("Pen colour to ") + QString::fromLatin1(PaletteNames[p]), gradientRow,
                                 double(word), settings);
        action->setIcon(GradientIcon(word, settings.PenColor));
    }

    const SettingRow& bandsRow = Row(SettingId::Bands);
    QMenu* bands = menu->addMenu(QStringLiteral("Bands"));
    auto* bandGroup = new QActionGroup(menu.get());
    std::vector<int> counts = {2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
    const int current = settings.Colours.Bands;
    // A count outside the list is added in sorted place, so the current one can still be shown
    // checked: 10 lands between 8 and 12.
    if (std::find(counts.begin(), counts.end(), current) == counts.end()) {
        counts.insert(std::upper_bound(counts.begin(), counts.end(), current), current);
    }
    for (const int n : counts) Choice(*bands, *bandGroup, QString::number(n), bandsRow, double(n), settings);
    return menu;
}

// Works on its own copy. Text without '=', an unknown name or a value that ReadSetting rejects
// with UsageError gives the settings back as they came, since reading finishes before Set is
// called.
DrawingSettings WithColourChoice(DrawingSettings settings, const std::string& choice)
{
    const std::size_t eq = choice.find('=');
    if (eq == std::string::npos) return settings;
    const std::string name = choice.substr(0, eq);
    const SettingRow* row = RowNamed(name);
    if (!row) return settings;
    try {
        row->Set(settings, ReadSetting(*row, choice.substr(eq + 1), name));
    } catch (const UsageError&) {
    }
    return settings;
}

MenuOnRightClick::MenuOnRightClick(QWidget* widget, std::function<void(const QPoint&)> open)
    : QObject(widget), widget_(widget), open_(std::move(open))
{
    // The widget is also the parent, so the filter lives no longer than what it watches.
    widget->installEventFilter(this);
}

bool MenuOnRightClick::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_) return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release after dragging off the widget opens nothing. The event is passed on either
        // way.
        if (mouse->button() == Qt::RightButton && widget_->rect().contains(mouse->position().toPoint())) {
            open_(mouse->globalPosition().toPoint());
        }
    } else if (event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // A request from the keyboard has no useful pointer position, so the menu opens at the
        // widget's centre.
        if (menu->reason() != QContextMenuEvent::Mouse) open_(widget_->mapToGlobal(widget_->rect().center()));
        return true; // the release opens it for the mouse
    }
    return false;
}

} // namespace sinevane
