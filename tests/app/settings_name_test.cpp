// Settings saved with Ctrl+S under the name of a picture, a drawing or a mesh:
// refused with a message naming the name, and the file is left as it was.
// Qt's own dialog refuses the name before it asks about replacing the file,
// and gives a bare name the settings file's extension.
#include "window_fixture.h"
#include "window_probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <string>

namespace sinevane {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SettingsNameTest : public test::WindowTest {
protected:
    void SaveKey()
    {
        QTest::keyClick(form->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        Settle();
    }
};

const QByteArray OldPicture("not settings: the picture's own bytes");

TEST_F(SettingsNameTest, APicturesNameIsRefusedAndThePictureStays)
{
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {
        {"knot.png", "is a picture's name (.png)"},
        {"KNOT.BMP", "is a picture's name (.bmp)"},
        {"loop.webp", "is a picture's name (.webp)"},
        {"loop.gif", "is a picture's name (.gif)"},
        {"plot.svg", "is a drawing's name (.svg)"},
        {"part.stl", "is a mesh's name (.stl)"},
        {"part.Obj", "is a mesh's name (.obj)"},
    };
    Click(test::Parts(form).StaticText2); // something to save
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        WriteFile(Path(c.name), OldPicture);
        nextChoice = Path(c.name);
        SaveKey();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0].toStdString(), HasSubstr("\"" + Path(c.name).toStdString() + "\" " + c.says));
        EXPECT_THAT(errors[0].toStdString(), HasSubstr("settings are saved under a name that ends in .q3d"));
        EXPECT_EQ(ReadFile(Path(c.name)), OldPicture);
        EXPECT_TRUE(form->Unsaved()) << "nothing was saved";
    }
    // A name that merely holds a picture's extension is a settings file's.
    errors.clear();
    nextChoice = Path("knot.png.q3d");
    SaveKey();
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(ReadFile(Path("knot.png.q3d")).size(), 64);
    EXPECT_FALSE(form->Unsaved());
}

// Through Qt's dialog, typed as a user types: a picture's name is refused at
// once and the dialog stays for another name, without asking first whether
// to replace the picture; a bare name is saved with ".q3d" added.
TEST_F(SettingsNameTest, TheDialogRefusesAPicturesNameAndAddsTheExtensionToABareOne)
{
    SetFileChooser({});
    WriteFile(Path("knot.png"), OldPicture);
    Click(test::Parts(form).StaticText2);
    QObject scope; // ends the timers below with the test
    QStringList replaceQuestions;
    std::size_t errorsWhileOpen = 0;
    bool stayed = false, typed = false;
    // Once the dialog is open: the key's own events come first.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            static_cast<QDialog*>(dialog)->reject();
            FAIL() << "the dialog has no name field";
        }
        // Qt's question whether to replace the file is answered No; should it
        // come, the dialog is still open for the bare name.
        auto* answerNo = new QTimer(&scope);
        QObject::connect(answerNo, &QTimer::timeout, &scope, [&replaceQuestions] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                replaceQuestions.push_back(box->text());
                box->done(QMessageBox::No);
            }
        });
        answerNo->start(100);
        name->setText(Path("knot.png"));
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWait(300);
        errorsWhileOpen = errors.size();
        stayed = dialog->isVisible();
        name->setText(Path("knot"));
        QTest::keyClick(name, Qt::Key_Return);
        typed = !dialog->isVisible();
        if (!typed) static_cast<QDialog*>(dialog)->reject(); // fails rather than waits
    });
    poll.start();
    SaveKey();

    EXPECT_TRUE(typed) << "the bare name is taken";
    EXPECT_THAT(replaceQuestions, IsEmpty()) << "no question about replacing the picture";
    EXPECT_EQ(errorsWhileOpen, 1u) << "refused while the dialog is open";
    ASSERT_GE(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr("\"" + Path("knot.png").toStdString() + "\" is a picture's name"));
    EXPECT_TRUE(stayed) << "the dialog stays for another name";
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReadFile(Path("knot.png")), OldPicture);
    EXPECT_EQ(ReadFile(Path("knot.q3d")).size(), 64) << "\".q3d\" added to the bare name";
    EXPECT_FALSE(form->Unsaved());
}

} // namespace
} // namespace sinevane
