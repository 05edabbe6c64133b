// The palette's right-click menu of colours along the curve, driven by real
// clicks: each choice is a setting of the table, one undo step, and the
// figure the paint button then draws is the command line's for the same
// options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <string>
#include <vector>

#include "app/colour_menu.h"
#include "tools/render_options.h"
#include "window_fixture.h"

namespace sinevane::test {
namespace {

class ColourMenuTest : public WindowTest {
protected:
    // The open menu, or the submenu shown from it.
    static QMenu* Shown() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    static QAction* ActionWithData(QMenu* menu, const QString& data)
    {
        for (QAction* action : menu->actions()) {
            if (action->data().toString() == data) return action;
        }
        return nullptr;
    }

    static QAction* ActionWithText(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }

    // Right-clicks the palette's first button and, in the menu it opens,
    // clicks the entry of `submenu` ("" for the menu itself) that sets `choice`.
    // Returns what the menu's entry was checked as before.
    bool Choose(const QString& submenu, const QString& choice)
    {
        QWidget* palette = Parts(form).VornArrayBtn1;
        QTest::mouseMove(palette, QPoint(11, 11));
        QTest::mouseClick(palette, Qt::RightButton, {}, QPoint(11, 11));
        Settle();
        QMenu* menu = Shown();
        if (!menu || !QTest::qWaitForWindowExposed(menu)) {
            ADD_FAILURE() << "no menu";
            return false;
        }
        if (!submenu.isEmpty()) {
            QAction* opener = ActionWithText(menu, submenu);
            if (!opener || !opener->menu()) {
                ADD_FAILURE() << "no submenu " << submenu.toStdString();
                menu->close();
                return false;
            }
            // Pointed at, then opened with the arrow key, as a user may.
            QTest::mouseMove(menu, menu->actionGeometry(opener).center());
            QTest::keyClick(menu, Qt::Key_Right);
            menu = opener->menu();
            if (!QTest::qWaitForWindowExposed(menu)) {
                ADD_FAILURE() << "the submenu did not open";
                while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                return false;
            }
        }
        QAction* action = ActionWithData(menu, choice);
        if (!action) {
            ADD_FAILURE() << "no entry " << choice.toStdString();
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            return false;
        }
        const bool wasChecked = action->isChecked();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        Settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stays open";
        return wasChecked;
    }
};

// Each choice reaches the settings through the table and is undone in one
// step; the entries show what is chosen.
TEST_F(ColourMenuTest, EachChoiceIsASettingAndOneUndoStep)
{
    const DrawingSettings before = SettingsOf(form);
    EXPECT_TRUE(Choose("", "colors=pen")); // the start-up settings' own, checked
    EXPECT_FALSE(Choose("", "colors=along"));
    EXPECT_EQ(SettingsOf(form).Colours.Mode, ColourMode::Along);
    EXPECT_TRUE(Choose("", "colors=along"));

    EXPECT_FALSE(Choose("Gradient", "gradient=fire"));
    EXPECT_EQ(GradientText(SettingsOf(form).Colours.Gradient), "fire");
    EXPECT_FALSE(Choose("Gradient", "gradient=pen-to:00FFFF"));
    EXPECT_EQ(SettingsOf(form).Colours.Gradient, PenToWord(0x00FFFF));
    EXPECT_FALSE(Choose("Bands", "bands=8"));
    EXPECT_EQ(SettingsOf(form).Colours.Bands, 8);
    EXPECT_TRUE(Choose("Bands", "bands=8"));

    // The right-click picks the palette's first colour as a left click does.
    EXPECT_EQ(SettingsOf(form).PenColor, Palette[0]);
    form->activateWindow(); // the menu had the keyboard
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(SettingsOf(form).Colours.Bands, StartColourBands);
    EXPECT_EQ(SettingsOf(form).Colours.Gradient, PenToWord(0x00FFFF));
    for (int undo = 0; undo < 4; ++undo) Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(SettingsOf(form), before);
}

// The window, the command line and a renderer of its own draw the same
// pixels for the same colours.
TEST_F(ColourMenuTest, ThePaintedFigureIsTheCommandLines)
{
    Choose("", "colors=along");
    Choose("Gradient", "gradient=viridis");
    Choose("Bands", "bands=12");
    Click(Parts(form).smoothbox);
    Click(Parts(form).paintBtn);
    Settle();
    const DrawingSettings line = ApplyOptions(
        DrawingSettings{}, ParseRenderOptions({"--colors", "along", "--gradient", "viridis", "--bands", "12",
                                               "--smooth", "-o", "x.png"}));
    EXPECT_EQ(SettingsOf(form), line);
    const QImage reference = ReferenceImage(line);
    EXPECT_EQ(DifferentPixels(SurfaceImage(renderer->FigureBitmap()), reference), 0);
    DrawingSettings oneColour = line;
    oneColour.Colours.Mode = ColourMode::Pen;
    EXPECT_GT(DifferentPixels(ReferenceImage(oneColour), reference), 0);
}

// A choice the table refuses, or names no setting, changes nothing.
TEST(ColourChoiceTest, OnlyTheTablesValuesAreTaken)
{
    const DrawingSettings start;
    for (const char* bad : {"bands=1", "bands=65", "gradient=nope", "colors=rainbow", "nothing=1", "bands"}) {
        EXPECT_EQ(WithColourChoice(start, bad), start) << bad;
    }
    EXPECT_EQ(WithColourChoice(start, "bands=2").Colours.Bands, 2);
}

} // namespace
} // namespace sinevane::test
