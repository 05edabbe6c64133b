#pragma once
// A fresh renderer and main window for each test, shown and active, with the
// error box, the browser, the file dialogs and the question before unsaved
// settings are lost replaced so that tests can watch them; the question is
// answered "Don't Save" unless a test says otherwise. The program's
// configuration goes to a folder of the test's own. The window's timer never
// ticks by itself: a test calls Tick.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QAbstractButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "app/addresses.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "handler_guards.h"
#include "app/main_window.h"
#include "window_probe.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "app/surface_image.h"
#include "app/system_colors.h"

namespace sinevane::test {

// Swallows the timer's own ticks, so no test depends on the clock.
class NoRealTicks : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

// What the screen shows of a widget: the pixels its window has flushed, not a
// fresh rendering of the widget, so drawing that never reached the screen
// shows as missing.
inline QImage OnScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Both rings of the frame the window draws around a control (`control` is its
// rectangle in the window's coordinates) as `window` shows them: the top edge
// with both top corners and the left edge in c1, the bottom edge with both
// bottom corners and the right edge in c2. Returns the pixels that differ.
inline std::string FrameMismatches(const QImage& window, const QRect& control, const QColor& c1, const QColor& c2)
{
    std::string found;
    for (int i = 0; i <= 1; ++i) {
        const int left = control.x() - 2 + i, top = control.y() - 2 + i;
        const int right = control.x() + control.width() + 1 - i, bottom = control.y() + control.height() + 1 - i;
        const int midX = (left + right) / 2, midY = (top + bottom) / 2;
        const struct {
            int x, y;
            const QColor& c;
        } points[] = {
            {left, top, c1},        {midX, top, c1},    {right, top, c1},    {left, midY, c1},
            {left, bottom - 1, c1}, {left, bottom, c2}, {midX, bottom, c2}, {right, bottom, c2},
            {right, midY, c2},      {right, top + 1, c2},
        };
        for (const auto& p : points) {
            const QColor seen = window.pixelColor(p.x, p.y);
            if (seen.rgb() != p.c.rgb()) {
                found += " ring " + std::to_string(i) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                         " is " + seen.name().toStdString() + ", not " + p.c.name().toStdString() + ";";
            }
        }
    }
    return found;
}

// Every frame of the window as `shown` (its pixels) should have them: toolbar
// image `hovered` (0: none) and the pen preview of `pen` in black and blue,
// the drawing area in black and gray, the others silver.
inline std::string WindowFrameMismatches(const QImage& shown, const TForm1& form, int hovered, int pen)
{
    std::string found;
    const auto check = [&](const QWidget* control, bool on, const QColor& c2, const std::string& name) {
        const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
        const std::string m =
            FrameMismatches(shown, place, on ? colors::Black : colors::Silver, on ? c2 : colors::Silver);
        if (!m.empty()) found += name + ":" + m + "\n";
    };
    for (uint8_t n = 1; n <= 4; ++n) {
        check(form.ToolImage(n), n == hovered, colors::Blue, "toolbar image " + std::to_string(n));
    }
    for (const CanvasWidget* preview : test::Parts(form).PenPreviews()) {
        const int tag = preview->Tag();
        check(preview, tag == pen, colors::Blue, "pen preview " + std::to_string(tag));
    }
    check(test::Parts(form).PaintBox1, true, colors::Gray, "drawing area");
    return found;
}

// Where the logo leads: the home page the build sets, or else the help
// page's About section.
inline bool IsLogoAddress(const QUrl& url)
{
    if (*HomePageAddress) return url == QUrl(QString::fromUtf8(HomePageAddress));
    return url.isLocalFile() && url.path().endsWith("help/index.html") && url.fragment() == "about";
}

// What a renderer of its own draws for these settings.
inline QImage ReferenceImage(const DrawingSettings& settings)
{
    auto reference = std::make_unique<Renderer>();
    RenderFigure(*reference, settings);
    return SurfaceImage(reference->FigureBitmap()).copy(); // the view would outlive its renderer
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
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(configuration.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuration.path());
        renderer = std::make_unique<Renderer>(DrawingAreaSide()); // as the program makes it
        form = std::make_unique<TForm1>(*renderer);
        test::Parts(form).Timer1->installEventFilter(&noRealTicks);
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

    // The palette acts on the button the pointer is over, so move there first.
    void ClickPalette(uint8_t n)
    {
        const QPoint centre(11, n * 23 + 11);
        QTest::mouseMove(test::Parts(form).VornArrayBtn1, centre);
        QTest::mouseClick(test::Parts(form).VornArrayBtn1, Qt::LeftButton, {}, centre);
    }

    // Drags `data` onto the drawing area and drops it there, as a file manager does.
    void DropOnDrawing(const QMimeData& data)
    {
        const QPoint at = test::Parts(form).PaintBox1->mapTo(form.get(), QPoint(400, 400));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        Settle();
    }

    // Load and save a settings file through the toolbar and the dialog seam.
    void Load(const QString& path)
    {
        nextChoice = path;
        Click(test::Parts(form).openBtn);
    }

    void Save(const QString& path)
    {
        nextChoice = path;
        Click(test::Parts(form).saveBtn);
    }

    // Soon answers the message box that a handler shows with the button named
    // `button`, as a user clicks it, once `when` holds; records its question
    // and its buttons.
    void AnswerBox(const QString& button, std::function<bool()> when = {})
    {
        QTimer::singleShot(0, form.get(), [this, button, when = std::move(when)] {
            if (!QTest::qWaitFor([] { return ShownMessageBox() != nullptr; }, 5000)) return;
            if (when && !QTest::qWaitFor(when, 60'000)) ADD_FAILURE() << "the box was answered before it was time";
            QMessageBox* box = ShownMessageBox();
            if (!box) return;
            boxQuestions.push_back(box->text());
            const QList<QAbstractButton*> offered = box->buttons();
            for (const QAbstractButton* b : offered) boxButtons.push_back(b->text());
            for (QAbstractButton* b : offered) {
                if (b->text() == button) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            box->reject();
        });
    }

    static QMessageBox* ShownMessageBox()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
        }
        return nullptr;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const ValueBox* box : test::Parts(form).ValueBoxes()) texts.push_back(box->Text().toStdString());
        return texts;
    }

    // The drawing area as the screen shows it, once the waiting paints are done.
    QImage Shown() const
    {
        Settle();
        return OnScreen(test::Parts(form).PaintBox1);
    }

    static constexpr QPoint Neutral{1000, 878}; // bare background, used by nothing else

    QTemporaryDir dir;
    QTemporaryDir configuration;
    NoRealTicks noRealTicks;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TForm1> form;
    std::vector<QString> errors;
    std::vector<QUrl> urls;
    bool opens = true; // what the desktop says when asked to open an address
    std::vector<FileRequest> requests;
    std::optional<FileName> nextChoice; // text, or the bytes of a name that is not UTF-8
    ErrorHandlerGuard errorGuard_{[this](const QString& text) { errors.push_back(text); }};
    UrlOpenerGuard openerGuard_{[this](const QUrl& url) {
        urls.push_back(url);
        return opens;
    }};
    FileChooserGuard chooserGuard_{[this](const FileRequest& request) {
        requests.push_back(request);
        return nextChoice;
    }};
    std::vector<QString> questions;
    QStringList boxQuestions, boxButtons; // what AnswerBox saw
    SaveChoice answer = SaveChoice::DontSave;
    SaveQuestionGuard questionGuard_{[this](const QString& question) {
        questions.push_back(question);
        return answer;
    }};
};

} // namespace sinevane::test
