#pragma once
// A fresh renderer and main window for each test, shown and active, with the
// error box, the browser and the file dialogs replaced so that tests can
// watch them. The window's timer never ticks by itself: a test calls Tick.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "application.h"
#include "file_dialog.h"
#include "main_window.h"
#include "render_figure.h"
#include "renderer.h"
#include "surface_image.h"

namespace sinevane::test {

// Swallows the timer's own ticks, so no test depends on the clock.
class NoRealTicks : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

// What a renderer of its own draws for these settings.
inline QImage ReferenceImage(const DrawingSettings& settings)
{
    auto reference = std::make_unique<Renderer>();
    RenderFigure(*reference, settings);
    return SurfaceImage(reference->FigureBitmap);
}

// Pixels whose colour differs; the alpha byte is not compared.
inline int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    }
    return n;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetErrorHandler([this](const QString& text) { errors.push_back(text); });
        SetUrlOpener([this](const QUrl& url) {
            urls.push_back(url);
            return opens;
        });
        SetFileChooser([this](const FileRequest& request) {
            requests.push_back(request);
            return nextChoice;
        });
        ASSERT_TRUE(dir.isValid());
        renderer = std::make_unique<Renderer>();
        form = std::make_unique<TForm1>(*renderer);
        form->Timer1->installEventFilter(&noRealTicks);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseMove(form.get(), Neutral);
        Settle();
    }

    void TearDown() override
    {
        form.reset();
        SetFileChooser({});
        SetUrlOpener({});
        SetErrorHandler({});
    }

    // Lets posted paints through, including those a paint posts.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form.get(), Qt::Key(key), modifiers);
        Settle();
    }

    void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(w, button); }
    void Press(QWidget* w, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(w, button); }
    void Release(QWidget* w, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(w, button); }
    void Tick() { form->Timer1Timer(); }

    // On the indicator, which takes the click whatever the text's width.
    void ClickRadio(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w, button, {}, QPoint(8, 8));
    }

    // The palette acts on the button the pointer is over, so move there first.
    void ClickPalette(uint8_t n)
    {
        const QPoint centre(11, n * 23 + 11);
        QTest::mouseMove(form->VornArrayBtn1, centre);
        QTest::mouseClick(form->VornArrayBtn1, Qt::LeftButton, {}, centre);
    }

    // Load and save a settings file through the toolbar and the dialog seam.
    void Load(const QString& path)
    {
        nextChoice = path;
        Click(form->openBtn);
    }

    void Save(const QString& path)
    {
        nextChoice = path;
        Click(form->saveBtn);
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const ValueBox* box : form->ValueBoxes()) texts.push_back(box->Text().toStdString());
        return texts;
    }

    // The drawing area as it is on the screen.
    QImage Shown() const { return form->PaintBox1->grab().toImage(); }

    static constexpr QPoint Neutral{1000, 878}; // bare background, used by nothing else

    QTemporaryDir dir;
    NoRealTicks noRealTicks;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TForm1> form;
    std::vector<QString> errors;
    std::vector<QUrl> urls;
    bool opens = true; // what the desktop says when asked to open an address
    std::vector<FileRequest> requests;
    std::optional<QString> nextChoice;
};

} // namespace sinevane::test
