// The save-image dialog offers the meshes of 3-D printing beside the pictures
// and writes the figure shown as one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <cstring>

#include "export/mesh_output.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

class MeshSaveTest : public test::WindowTest {
protected:
    void PaintKnot()
    {
        test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
        Click(test::Parts(form).gridbox);
        Click(test::Parts(form).paintBtn);
    }

    void ExpectMesh(const QString& path, ImageFormat format)
    {
        const QByteArray bytes = ReadFile(path);
        const std::vector<std::byte> expected = EncodeMesh(format, FigureMesh(test::SettingsOf(form), DefaultMeshSize));
        ASSERT_EQ(std::size_t(bytes.size()), expected.size());
        EXPECT_EQ(std::memcmp(bytes.constData(), expected.data(), expected.size()), 0);
    }
};

// The real dialog: the user picks "STL mesh" from its list of types, types a
// bare name and presses Return.
TEST_F(MeshSaveTest, TheDialogOffersStlAndObjAndWritesTheFigureShown)
{
    SetFileChooser({});
    PaintKnot();
    QStringList offered;
    bool filled = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!types || !name) {
            static_cast<QDialog*>(dialog)->reject();
            FAIL() << "the dialog lacks its list of types or its name";
        }
        for (int i = 0; i < types->count(); ++i) offered << types->itemText(i);
        const int stl = int(offered.indexOf("STL mesh (*.stl)"));
        if (stl < 0) {
            static_cast<QDialog*>(dialog)->reject();
            FAIL() << "no STL among the types";
        }
        // Open the list and click the type in it.
        QTest::mouseClick(types, Qt::LeftButton);
        QTest::qWait(QApplication::doubleClickInterval() + 50); // the list ignores a click that comes at once
        QAbstractItemView* list = types->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(stl, 0)).center());
        EXPECT_EQ(types->currentIndex(), stl);
        name->setText(Path("knot")); // without an extension: the type chosen adds it
        QTest::keyClick(name, Qt::Key_Return);
        filled = true;
    });
    Click(test::Parts(form).saveImageBtn);
    ASSERT_TRUE(filled);
    EXPECT_THAT(offered, ::testing::IsSupersetOf({QString("STL mesh (*.stl)"), QString("OBJ mesh (*.obj)")}));
    EXPECT_THAT(errors, IsEmpty());
    ExpectMesh(Path("knot.stl"), ImageFormat::Stl);

    nextChoice = Path("knot.obj");
    SetFileChooser([this](FileRequest&) { return nextChoice; });
    Click(test::Parts(form).saveImageBtn);
    EXPECT_THAT(errors, IsEmpty());
    ExpectMesh(Path("knot.obj"), ImageFormat::Obj);
}

TEST_F(MeshSaveTest, NoFigureOrASinglePointIsReportedAndWritesNothing)
{
    nextChoice = Path("nothing.stl");
    Click(test::Parts(form).saveImageBtn);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr("no figure is painted"));

    Click(test::Parts(form).paintBtn); // the start-up settings: one pen at one place
    nextChoice = Path("point.obj");
    Click(test::Parts(form).saveImageBtn);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[1].toStdString(), HasSubstr("the figure is a single point"));
    EXPECT_FALSE(QFileInfo::exists(Path("nothing.stl")));
    EXPECT_FALSE(QFileInfo::exists(Path("point.obj")));
}

} // namespace
} // namespace sinevane
