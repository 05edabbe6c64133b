// The save-image dialog offers SVG drawings and writes one, as a user picks
// it in the real dialog.
#include "window_fixture.h"
#include "window_probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <string>

namespace sinevane {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class SvgSaveTest : public test::WindowTest {
protected:
    // Types a size, picks the SVG type from the list by typing its first
    // letters, types a bare name and presses Return.
    void SaveAsDrawing(const char* name, const char* size)
    {
        SetFileChooser({});
        bool filled = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* sizeBox = dialog->findChild<QSpinBox*>();
            auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!types || !sizeBox || !nameEdit) {
                static_cast<QDialog*>(dialog)->reject();
                FAIL() << "the dialog lacks its types, its size or its name";
            }
            QTest::keyClick(sizeBox, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(sizeBox, size);
            QTest::keyClicks(types, "SVG");
            EXPECT_EQ(types->currentText(), "SVG drawing (*.svg)");
            nameEdit->setText(dir.filePath(QString::fromUtf8(name)));
            QTest::keyClick(nameEdit, Qt::Key_Return);
            filled = true;
        });
        Click(test::Parts(form).saveImageBtn);
        EXPECT_TRUE(filled);
    }
};

TEST_F(SvgSaveTest, TheDialogWritesADrawingOfThePaintedFigure)
{
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).smoothbox);
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).paintBtn);

    SaveAsDrawing("plot", "1000");
    EXPECT_THAT(errors, IsEmpty());
    const std::string svg = ReadFile(Path("plot.svg")).toStdString();
    EXPECT_THAT(svg, HasSubstr("viewBox=\"0 0 1000 1000\""));
    EXPECT_THAT(svg, HasSubstr("width=\"264.5833mm\""));
    EXPECT_THAT(svg, HasSubstr("inkscape:label=\"grid\""));
    // The white ball's shade at its middle, not the white of the background.
    EXPECT_THAT(svg, HasSubstr("inkscape:label=\"curve\" fill=\"none\" stroke=\"#c0c0c0\""));
    EXPECT_THAT(svg, HasSubstr("<path d=\"M"));
    EXPECT_THAT(svg, HasSubstr("fill=\"#ffffff\"")) << "an opaque background, as the switch is off";
}

TEST_F(SvgSaveTest, NothingPaintedIsReportedAndNothingWritten)
{
    nextChoice = Path("empty.svg");
    Click(test::Parts(form).saveImageBtn);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr("no figure is painted"));

    // The start-up figure: all its samples at one place.
    Click(test::Parts(form).paintBtn);
    Click(test::Parts(form).saveImageBtn);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[1].toStdString(), HasSubstr("the figure is a single point"));
    EXPECT_FALSE(QFileInfo::exists(Path("empty.svg")));
}

} // namespace
} // namespace sinevane
