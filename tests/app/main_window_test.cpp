// The main window driven through its real widgets with real mouse events.
// Every test gets a fresh renderer and window; the error box, the browser and
// the file dialogs are replaced so that the tests can watch them. The window's
// timer never ticks by itself here: a test calls Timer1Timer for each tick.
#include "app/main_window.h"
#include "window_probe.h"
#include "app/main_window_layout.h"
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/addresses.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "export/image_output.h"
#include "qt_printing.h"
#include "read_all.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "app/surface_image.h"
#include "export/surface_view.h"
#include "app/system_colors.h"

namespace sinevane {
namespace {

using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::Not;

using test::DifferentPixels;
using test::FrameMismatches;
using test::OnScreen;

using Cells = std::array<uint32_t, 16>;

// Writes the lowest byte of a cell first whatever the machine's own byte order, so the tests'
// files come out the same everywhere. Sixteen cells give 64 bytes; the cell 0x00FF0000 becomes 00
// 00 FF 00.
QByteArray RecordBytes(const Cells& cells)
{
    QByteArray bytes;
    for (const uint32_t cell : cells) {
        for (int b = 0; b < 4; ++b) bytes.append(char((cell >> (8 * b)) & 0xFF));
    }
    return bytes;
}

// The inverse of RecordBytes. It reads the first 64 bytes and ignores what follows; fewer than 64
// would be read past the end, so a caller whose file may be short must check the size first.
Cells CellsOf(const QByteArray& bytes)
{
    // Zeroed because the loop below only ORs bits into the cells.
    Cells cells{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The cast to uint8_t comes before the widening: where char is signed, a byte such as 0xFF
        // would otherwise widen to 0xFFFFFFFF and fill the bytes above its own.
        for (int b = 0; b < 4; ++b) cells[i] |= uint32_t(uint8_t(bytes[int(4 * i) + b])) << (8 * b);
    }
    return cells;
}

// The record the start-up settings are saved as.
Cells StartUpCells()
{
    // The cells in order: 0 to 4 the signature letters, 5 the figure, 6 the pen shape, 7 the pen
    // colour, 8 smooth, 9 grid, 10 the step count, 11 the index of the step size, 12 to 15 the
    // coefficients a to d as the bits of a float. All bits zero is 0.0f, so the last four need no
    // conversion. The tests build their files by changing single cells of this record, so its
    // order must stay that of the file.
    return {'s', 'i', 'n', 'e', 'v', 1, 1, 0x00FFFFFF, 0, 0, 400, 10, 0, 0, 0, 0};
}

// Parameterised cases are named by their `name` field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    // GoogleTest accepts only letters, digits and underscores in these names and wants them unique
    // within a suite, so the `name` of a new case must keep to that.
    return param.param.name;
}

// QColor::name gives "#rrggbb" without the alpha. Comparing these strings ignores alpha and makes
// a failure print both colours readably.
std::string Hex(const QColor& c) { return c.name().toStdString(); }

// Format_RGB32 takes every pixel as opaque, so callers can pass a colour such as 0xFFFFFF without
// an alpha byte.
QImage Filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The surface's pixel words one by one through the renderer's address rule,
// not through the image view the window shows.
QImage SurfacePicture(const RenderSurface& surface)
{
    // RGB32 keeps its pixels as 0xFFRRGGBB, hence the 0xFF put above the 24 colour bits. Pixel
    // takes the column first and the row second, as setPixel does.
    QImage image(SurfaceSize, SurfaceSize, QImage::Format_RGB32);
    for (int r = 0; r < SurfaceSize; ++r) {
        for (int c = 0; c < SurfaceSize; ++c) image.setPixel(c, r, 0xFF000000u | surface.Pixel(c, r));
    }
    return image;
}

// What a renderer of its own draws for these settings.
std::vector<uint32_t> ReferenceSurface(const DrawingSettings& settings)
{
    // A new renderer for each call, so nothing that the window's renderer kept from earlier paints
    // can enter the expected picture. The words are returned by value because the renderer ends
    // with this function.
    auto reference = std::make_unique<Renderer>();
    RenderFigure(*reference, settings);
    return reference->FigureBitmap().Words();
}

// Built from a pen made here, not from the window's renderer, so a preview drawn with another
// figure's pen shows up as a difference.
QImage ReferencePen(uint8_t shape, uint32_t colour) { return PenImage(Pen(shape, colour)); }

// The stored part of the settings, bit for bit.
void ExpectSameStoredSettings(const DrawingSettings& actual, const DrawingSettings& expected)
{
    // PaletteIndex is left out on purpose: the file does not hold it, and a load leaves it as it
    // was. Comparing whole DrawingSettings would therefore fail after a load that worked.
    EXPECT_EQ(actual.FigureType, expected.FigureType);
    EXPECT_EQ(actual.PenShape, expected.PenShape);
    EXPECT_EQ(actual.PenColor, expected.PenColor);
    EXPECT_EQ(actual.Smooth, expected.Smooth);
    EXPECT_EQ(actual.Grid, expected.Grid);
    EXPECT_EQ(actual.StepCount, expected.StepCount);
    EXPECT_EQ(actual.StepIndex, expected.StepIndex);
    EXPECT_EQ(actual.StepSize, expected.StepSize);
    for (std::size_t k = 0; k < 4; ++k) {
        // Compared as bits, since == on floats takes 0.0 and -0.0 for equal and a NaN for
        // different from itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(actual.Coefficients[k]), std::bit_cast<uint32_t>(expected.Coefficients[k]))
            << "coefficient " << k;
    }
}

// Adds to the shared window fixture the comparisons these tests are made of: the screen against
// the renderer's surface, the pen previews against pens drawn apart, and the frames around
// controls. The helpers that take a picture of the window let the waiting paints finish first;
// ExpectDrawingAreaHoldsSurface is the one that looks at the widget's own image before them.
class MainWindowTest : public test::WindowTest {
protected:
    // A click as the pointer makes it: through the window, onto whatever
    // lies under the point.
    void ClickAt(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        // The events go to the native window, which takes its own coordinates and finds the
        // control itself. A point covered by another control therefore clicks that other control,
        // which a click sent straight to `w` would not reveal.
        const QPoint inWindow = w->mapTo(form.get(), p);
        QTest::mouseMove(form->windowHandle(), inWindow);
        QTest::mouseClick(form->windowHandle(), button, {}, inWindow);
    }

    // The window as the screen shows it, once the waiting paints are done.
    QImage ShownWindow()
    {
        // Without this the picture could still show the state before the last event, as Qt paints
        // later than the call that asks for it.
        Settle();
        return OnScreen(form.get());
    }
    // Takes a picture of the whole window for one pixel. A test that looks at many points should
    // call ShownWindow once and read them all from it.
    QColor WindowPixel(int x, int y) { return ShownWindow().pixelColor(x, y); }

    // The frame around a control as the screen shows it.
    void ExpectFrame(QWidget* control, const QColor& c1, const QColor& c2, const std::string& what)
    {
        // Takes its own picture for a single check; callers with several controls use the overload
        // below, so that all frames are judged at the same moment.
        ExpectFrame(ShownWindow(), control, c1, c2, what);
    }
    void ExpectFrame(const QImage& window, QWidget* control, const QColor& c1, const QColor& c2,
                     const std::string& what)
    {
        // mapTo rather than pos(), which for a control on a panel would be relative to the panel
        // and not to the window.
        const QRect g(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        // FrameMismatches answers with a text that is empty when the frame is right, so a failure
        // prints what differs.
        EXPECT_EQ(FrameMismatches(window, g, c1, c2), "") << what;
    }

    void ExpectPenFrames(uint8_t shape)
    {
        // One picture for all previews. The unselected ones must be framed in silver, so a frame
        // left behind at the previous pen fails as well as a missing new one. A shape without a
        // preview, such as 9, expects silver around all of them.
        const QImage window = ShownWindow();
        for (CanvasWidget* preview : test::Parts(form).PenPreviews()) {
            const int tag = preview->Tag();
            const std::string what = "pen preview " + std::to_string(tag);
            if (tag == shape) ExpectFrame(window, preview, colors::Black, colors::Blue, what);
            else ExpectFrame(window, preview, colors::Silver, colors::Silver, what);
        }
    }

    void ExpectToolFrames(uint8_t hovered)
    {
        // Like ExpectPenFrames, for the four toolbar images. With `hovered` 0 no image matches, so
        // all four must be silver.
        const QImage window = ShownWindow();
        for (uint8_t n = 1; n <= 4; ++n) {
            const std::string what = "toolbar image " + std::to_string(n);
            if (n == hovered) ExpectFrame(window, form->ToolImage(n), colors::Black, colors::Blue, what);
            else ExpectFrame(window, form->ToolImage(n), colors::Silver, colors::Silver, what);
        }
    }

    // The drawing area's image holds exactly the render surface, before any
    // paint event has shown it.
    void ExpectDrawingAreaHoldsSurface()
    {
        // Reads the widget's own image with no Settle before it, so a figure that reached the area
        // only through a later paint event fails here.
        EXPECT_EQ(DifferentPixels(test::Parts(form).PaintBox1->Canvas().Image(), SurfacePicture(renderer->FigureBitmap())), 0);
    }

    // The screen shows exactly the render surface in the drawing area.
    void ExpectDrawingAreaShowsSurface()
    {
        EXPECT_EQ(DifferentPixels(Shown(), SurfacePicture(renderer->FigureBitmap())), 0);
    }

    // Each pen preview shows its pen in the given colour.
    void ExpectPenPreviews(uint32_t colour, const std::string& what)
    {
        // A change of colour reaches the previews through paint events, which must have run before
        // the pictures are compared.
        Settle();
        for (CanvasWidget* preview : test::Parts(form).PenPreviews()) {
            const uint8_t shape = preview->Tag();
            EXPECT_EQ(DifferentPixels(OnScreen(preview), ReferencePen(shape, colour)), 0)
                << what << ", preview " << int(shape);
        }
    }

    static constexpr QPoint BareSpot{600, 30}; // bare background above the drawing area
};

// ---- Start-up ----

TEST_F(MainWindowTest, StartsWithTheDefaultSettingsAndTexts)
{
    // The comparison covers the whole settings; the two lines after it state values outright, so
    // that a changed default in DrawingSettings does not pass unnoticed.
    EXPECT_EQ(test::SettingsOf(form), DrawingSettings{});
    EXPECT_EQ(test::SettingsOf(form).StepSize, 1.0f);
    EXPECT_EQ(test::SettingsOf(form).PenColor, 0x00FFFFFFu);
    // The texts in the order of the value boxes: step size, a, b, c, d, step count. A
    // coefficient's text ends in two spaces, which the comparison includes.
    EXPECT_THAT(Texts(), ::testing::ElementsAre("1.0", "0.0  ", "0.0  ", "0.0  ", "0.0  ", "400"));
    EXPECT_TRUE(test::Parts(form).radiobutton1->isChecked());
    EXPECT_FALSE(test::Parts(form).RadioButton2->isChecked());
    EXPECT_FALSE(test::Parts(form).RadioButton3->isChecked());
    EXPECT_FALSE(test::Parts(form).smoothbox->isChecked());
    EXPECT_FALSE(test::Parts(form).gridbox->isChecked());
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(0), stDown);
    for (uint8_t n = 1; n < 7; ++n) {
        EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(n), stFlat) << "palette button " << int(n);
    }
    EXPECT_EQ(test::Parts(form).msglabel->text(), "");
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
    EXPECT_EQ(test::HoverToolOf(form), 0);
    EXPECT_EQ(renderer->StampsMade(), 0u) << "the figure is not painted at start-up";
    EXPECT_THAT(errors, IsEmpty());

    // The drawing area shows the white surface.
    for (const uint32_t word : renderer->FigureBitmap().Words()) ASSERT_EQ(word, White);
    // The loop above looked at the renderer's memory; this looks at the screen, so a surface that
    // is right but not shown fails here.
    EXPECT_EQ(DifferentPixels(Shown(), Filled({800, 800}, 0xFFFFFF)), 0);
}

TEST_F(MainWindowTest, WindowHasItsCaptionAndFixedClientSize)
{
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(form->windowTitle(), "3D Sinevane figures");
    EXPECT_EQ(form->size(), QSize(1007, 883));
    EXPECT_EQ(form->minimumSize(), QSize(1007, 883)) << "not resizable";
    EXPECT_EQ(form->maximumSize(), QSize(1007, 883)) << "not resizable";
}

// What the table fixes of each component, read back from the built window.
// Labels without a size size themselves to their text, so only their place
// is fixed; images and the palette size themselves and must come out at the
// table's size. Every child of the window is a component of the table, once.
TEST_F(MainWindowTest, WindowIsBuiltAsItsLayoutTableSays)
{
    EXPECT_EQ(form->font().family(), WindowFont.Family);
    EXPECT_EQ(form->font().pixelSize(), WindowFont.Pixels);
    EXPECT_EQ(form->font().bold(), WindowFont.Bold);
    // Collects the component of each row. It first catches a component named by two rows and at
    // the end, with the rows done, any widget of the window that none of them names.
    std::set<QObject*> components;
    const auto layout = WindowLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const LayoutRow& row = layout[i];
        // The row holds which component it means, not a pointer to a widget, so it is looked up in
        // the window of this test.
        QObject* component = ComponentOf(test::Parts(form), row.Component);
        ASSERT_NE(component, nullptr) << "row " << i;
        const std::string name = "row " + std::to_string(i) + ", " + component->metaObject()->className() + " at " +
                                 std::to_string(row.Place.x()) + "," + std::to_string(row.Place.y());
        EXPECT_TRUE(components.insert(component).second) << name << ": a component of an earlier row";
        // A row without a parent belongs to the window itself. A wrong parent matters beyond
        // drawing, since the place of a row is relative to it.
        EXPECT_EQ(component->parent(), row.Parent ? static_cast<QObject*>(test::Parts(form).*row.Parent) : form.get())
            << name;

        const auto* tagged = dynamic_cast<const Tagged*>(component);
        // A component without a tag counts as 0, so a row that gives such a component another tag
        // fails here rather than being ignored.
        EXPECT_EQ(tagged ? tagged->Tag() : 0, row.Tag) << name;

        auto* widget = qobject_cast<QWidget*>(component);
        // A component that is no widget, such as the timer, has no place, size or text. Its row
        // must leave these fields empty, as nothing could carry them out.
        if (!widget) {
            EXPECT_TRUE(row.Place.isNull() && !row.Size.isValid() && !row.Caption && !row.Font.Family &&
                        !row.TextColor && !row.Hint)
                << name << ": nothing to show it in";
            continue;
        }
        EXPECT_TRUE(widget->isVisible()) << name;
        EXPECT_EQ(widget->pos(), row.Place) << name;
        // An invalid QSize is the table's way to say that the component sizes itself; then only
        // its place is compared.
        if (row.Size.isValid()) {
            EXPECT_EQ(widget->size(), row.Size) << name;
        }

        // A row without a font family takes the window's whole font. The sizes and weight come
        // from the same FontSpec as the family, so they are not mixed between the two.
        const FontSpec& font = row.Font.Family ? row.Font : WindowFont;
        EXPECT_EQ(widget->font().family(), font.Family) << name;
        EXPECT_EQ(widget->font().pixelSize(), font.Pixels) << name;
        EXPECT_EQ(widget->font().bold(), font.Bold) << name;

        // Caption, text colour and hint where the kind has them; a kind
        // without one must not be given one.
        std::optional<QString> caption;
        std::optional<QColor> textColor;
        // The order of these casts counts: a QPushButton is also a QAbstractButton, and its text
        // is drawn in another palette role. Tested after the general case, it would be read with
        // the wrong colour.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            caption = label->text();
            textColor = label->palette().color(QPalette::WindowText);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            caption = button->text();
            textColor = button->palette().color(QPalette::ButtonText);
        } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
            caption = box->text();
            textColor = box->palette().color(QPalette::WindowText);
        } else if (auto* valueBox = qobject_cast<ValueBox*>(widget)) {
            textColor = valueBox->TextColor();
        }
        // A null caption makes an empty QString, so a row that gives none to a label or button
        // expects it to be without text. A kind that has no caption must have a null one in its
        // row.
        if (caption) EXPECT_EQ(*caption, QString(row.Caption)) << name;
        else EXPECT_EQ(row.Caption, nullptr) << name;
        // A row without a colour expects the system's window text colour, for push buttons too.
        if (textColor) EXPECT_EQ(Hex(*textColor), Hex(row.TextColor ? *row.TextColor : colors::WindowText)) << name;
        else EXPECT_EQ(row.TextColor, nullptr) << name;

        // The palette's hint is compared through Hint() and must match exactly, null included.
        // Other widgets need only begin with the row's hint, and those without one must show no
        // tool tip.
        if (auto* palette = qobject_cast<TVornArrayBtn*>(widget)) EXPECT_EQ(palette->Hint(), row.Hint) << name;
        else if (row.Hint) EXPECT_THAT(widget->toolTip().toStdString(), ::testing::StartsWith(row.Hint)) << name;
        else EXPECT_EQ(widget->toolTip(), "") << name;
    }
    // The other direction of the test: a widget added to the window outside the table is found
    // here. findChildren also goes into panels, so nested controls count.
    for (QObject* child : form->findChildren<QWidget*>()) {
        EXPECT_TRUE(components.contains(child)) << child->metaObject()->className() << " is in no row";
    }
}

// Each event the table wires, sent as the user sends it, reaches its handler:
// `Ran` tells by the handler's effect, false before and true after.
TEST_F(MainWindowTest, EveryEventOfTheLayoutReachesItsHandler)
{
    // One wired event of one component. Prepare, which may be empty, brings the window into a
    // state where Ran is false; Fire sends the event; Ran then looks for what the handler leaves
    // behind. Ran may wait for paints but must not bring the effect about itself.
    struct Wire {
        std::string Name;
        QObject* Component;
        EventKind Event;
        std::function<void()> Prepare, Fire;
        std::function<bool()> Ran;
    };
    // Overpaints the widget's own image, so that the expected picture can come back only through
    // the paint handler.
    const auto blacken = [](CanvasWidget* box) {
        box->Canvas().SetBrushColor(Qt::black);
        box->Canvas().FillRect(0, 0, box->width(), box->height());
    };
    // Makes the function that clicks a widget later; calling Click here would send the event while
    // the list is still being built.
    const auto clicked = [this](QWidget* w) { return [this, w] { Click(w); }; };
    // All cases run in this order in one window and nothing is undone between them, so a case may
    // rest on what earlier ones left. The smooth and grid cases, for example, have no Prepare and
    // need their switches still off.
    std::vector<Wire> wires = {
        {"drawing area paint", test::Parts(form).PaintBox1, EventKind::Paint, [=, this] { blacken(test::Parts(form).PaintBox1); },
         [this] { test::Parts(form).PaintBox1->Invalidate(); },
         [this] { return DifferentPixels(Shown(), SurfacePicture(renderer->FigureBitmap())) == 0; }},
        {"palette change", test::Parts(form).VornArrayBtn1, EventKind::BtnChange, {}, [this] { ClickPalette(3); },
         [this] { return test::SettingsOf(form).PaletteIndex == 3; }},
        {"palette paint", test::Parts(form).VornArrayBtn1, EventKind::BtnPaint, [=, this] { blacken(test::Parts(form).VornArrayBtn1); },
         [this] { test::Parts(form).VornArrayBtn1->Invalidate(); },
         [this] {
             // The middle of the second palette button: buttons lie 23 pixels apart, so it begins
             // at row 23, and 11 further down and across is its centre. After blackening,
             // Palette[1] there proves that the handler drew the swatch.
             Settle();
             return OnScreen(test::Parts(form).VornArrayBtn1).pixel(11, 23 + 11) == (0xFF000000u | Palette[1]);
         }},
        {"X click", test::Parts(form).SpeedButton1, EventKind::Click, [this] { test::SettingsOf(form).Coefficients[0] = 5.0f; },
         clicked(test::Parts(form).SpeedButton1), [this] { return test::SettingsOf(form).Coefficients[0] == 0.0f; }},
        {"smooth click", test::Parts(form).smoothbox, EventKind::Click, {}, clicked(test::Parts(form).smoothbox),
         [this] { return test::SettingsOf(form).Smooth; }},
        {"grid click", test::Parts(form).gridbox, EventKind::Click, {}, clicked(test::Parts(form).gridbox),
         [this] { return test::SettingsOf(form).Grid; }},
        {"paint click", test::Parts(form).paintBtn, EventKind::Click, [this] { test::Parts(form).msglabel->clear(); },
         clicked(test::Parts(form).paintBtn), [this] { return test::Parts(form).msglabel->text() == "done"; }},
        {"clear click", test::Parts(form).clearBtn, EventKind::Click, [this] { test::SteppingOf(form).Busy = true; },
         clicked(test::Parts(form).clearBtn), [this] { return !test::SteppingOf(form).Busy; }},
        {"help click", test::Parts(form).helpBtn, EventKind::Click, [this] { urls.clear(); }, clicked(test::Parts(form).helpBtn),
         [this] { return !urls.empty() && urls.back().path().endsWith("help/index.html"); }},
        {"logo click", test::Parts(form).vorndataBtn, EventKind::Click, [this] { urls.clear(); }, clicked(test::Parts(form).vorndataBtn),
         [this] { return !urls.empty() && test::IsLogoAddress(urls.back()); }},
    };
    // A right click is used because it does not check a radio button: the figure can then have
    // come only from the mouse-down handler. Figure 0 is set first, as it is the number of none of
    // the three.
    for (RadioButton* radio : test::Parts(form).RadioButtons()) {
        wires.push_back({"radio " + std::to_string(radio->Tag()) + " mouse down", radio, EventKind::MouseDown,
                         [this] { test::SettingsOf(form).FigureType = 0; }, [=, this] { Click(radio, Qt::RightButton); },
                         [=, this] { return test::SettingsOf(form).FigureType == radio->Tag(); }});
    }
    // Press and release are two cases that belong together: the press leaves the box held and its
    // history step open, so the release needs no Prepare. Were they separated or swapped, the
    // release would find its effect already there.
    for (ValueBox* box : test::Parts(form).ValueBoxes()) {
        const std::string name = "value box " + std::to_string(box->Tag());
        wires.push_back({name + " mouse down", box, EventKind::MouseDown, [this] { test::Parts(form).Timer1->stop(); },
                         [=, this] { Press(box); }, [this] { return test::Parts(form).Timer1->isActive(); }});
        wires.push_back({name + " mouse up", box, EventKind::MouseUp, {}, [=, this] { Release(box); },
                         [this] { return !test::HistoryOf(form).Open(); }});
    }
    // The two cases of a preview test different things: the press stores the pen shape, the paint
    // restores a blackened picture. Shape 0 is set first so that even the pen chosen at start-up
    // counts as a change.
    for (CanvasWidget* preview : test::Parts(form).PenPreviews()) {
        const std::string name = "pen preview " + std::to_string(preview->Tag());
        wires.push_back({name + " mouse down", preview, EventKind::MouseDown,
                         [this] { test::SettingsOf(form).PenShape = 0; }, clicked(preview),
                         [=, this] { return test::SettingsOf(form).PenShape == preview->Tag(); }});
        // The expected pen is built only when Ran is called, in the colour of that moment. The
        // palette case earlier in the list has changed the colour by then.
        wires.push_back({name + " paint", preview, EventKind::Paint, [=] { blacken(preview); },
                         [=] { preview->Invalidate(); },
                         [=, this] {
                             Settle();
                             return DifferentPixels(OnScreen(preview),
                                                    ReferencePen(preview->Tag(), test::SettingsOf(form).PenColor)) == 0;
                         }});
    }
    // The three dialogs are told apart by the title in their request; the file chooser of the
    // tests records the request instead of showing a dialog.
    const std::pair<PictureWidget*, const char*> dialogs[] = {
        {test::Parts(form).openBtn, "Open settings"}, {test::Parts(form).saveBtn, "Save settings"}, {test::Parts(form).saveImageBtn, "Save image"}};
    for (const auto& [image, title] : dialogs) {
        wires.push_back({std::string(title) + " click", image, EventKind::Click, [this] { requests.clear(); },
                         clicked(image),
                         [this, title = title] { return !requests.empty() && requests.back().Title == title; }});
    }
    // Each case first moves the mouse to bare background, which drops the frame, so that reaching
    // image n has an effect of its own. Without it only the order of the cases would separate
    // them.
    for (uint8_t n = 1; n <= 4; ++n) {
        PictureWidget* image = form->ToolImage(n);
        wires.push_back({"toolbar image " + std::to_string(n) + " mouse move", image, EventKind::MouseMove,
                         [this] { QTest::mouseMove(form.get(), BareSpot); },
                         [=] { QTest::mouseMove(image, QPoint(10, 10)); },
                         [=, this] { return test::HoverToolOf(form) == n; }});
    }
    // Last: the timer ticks for real. With no box held, its handler stops it.
    wires.push_back({"timer tick", test::Parts(form).Timer1, EventKind::Tick,
                     [this] {
                         // The filter holds back the timer's own ticks in these tests and is not
                         // put back afterwards, so a case placed after this one would run with
                         // real ticks.
                         test::Parts(form).Timer1->removeEventFilter(&noRealTicks);
                         test::Parts(form).Timer1->start(1);
                     },
                     [this] { (void)QTest::qWaitFor([this] { return !test::Parts(form).Timer1->isActive(); }, 2000); },
                     [this] { return !test::Parts(form).Timer1->isActive(); }});

    // The cases are the table's events, each once.
    std::size_t events = 0;
    // Together with the count below, this makes the list and the table match one to one: each
    // event the table connects has exactly one case here, and equal totals leave no room for a
    // case the table does not have.
    for (const LayoutRow& row : WindowLayout()) {
        for (const ComponentEvent& event : row.Events) {
            if (!event.Connect) continue;
            ++events;
            const QObject* component = ComponentOf(test::Parts(form), row.Component);
            EXPECT_EQ(std::count_if(wires.begin(), wires.end(),
                                    [&](const Wire& w) { return w.Component == component && w.Event == event.Kind; }),
                      1)
                << component->metaObject()->className() << " event " << int(event.Kind) << " has no case here";
        }
    }
    EXPECT_EQ(wires.size(), events) << "a case for an event the table does not wire";

    // The check before Fire is what gives the one after it meaning: a handler that did nothing
    // would pass if the effect were there already. Settle stands on both sides so that neither
    // check sees an event still waiting from the step before.
    for (const Wire& w : wires) {
        if (w.Prepare) w.Prepare();
        Settle();
        EXPECT_FALSE(w.Ran()) << w.Name << ": already shows the effect before the event";
        w.Fire();
        Settle();
        EXPECT_TRUE(w.Ran()) << w.Name;
    }
    EXPECT_THAT(errors, IsEmpty());
}

// The tool tips are compared in full here, while the layout test only looks at how they begin, so
// a text added behind a hint fails in this test.
TEST_F(MainWindowTest, HintsAreExactlyTheToolbarsAndClickableControlsShowTheHand)
{
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->toolTip(), "color selection") << "hints switched on at start-up";
    // The keys are listed on the help page, not in the hints.
    EXPECT_EQ(test::Parts(form).openBtn->toolTip(), "open settings");
    EXPECT_EQ(test::Parts(form).saveBtn->toolTip(), "save settings");
    EXPECT_EQ(test::Parts(form).saveImageBtn->toolTip(), "save image");
    EXPECT_EQ(test::Parts(form).helpBtn->toolTip(), "help");
    EXPECT_EQ(test::Parts(form).vorndataBtn->toolTip(), "visit website");

    // The hand marks what reacts to a click. The drawing area is the counterexample below: it
    // keeps the arrow.
    for (QWidget* w : std::initializer_list<QWidget*>{test::Parts(form).PaintBox2, test::Parts(form).PaintBox5, test::Parts(form).StaticText1,
                                                      test::Parts(form).StaticText6, test::Parts(form).openBtn, test::Parts(form).vorndataBtn}) {
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor) << w->metaObject()->className();
    }
    EXPECT_EQ(test::Parts(form).PaintBox1->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(test::Parts(form).StaticText1->Color(), colors::InactiveCaption);
}

TEST_F(MainWindowTest, PaletteSwatchesShowThePaletteColours)
{
    const QImage shown = OnScreen(test::Parts(form).VornArrayBtn1);
    // Buttons are 22 pixels high with one pixel between them, hence the 23: button 3 begins at row
    // 69. The 18-pixel swatch runs from offset 2 to 2 + 18 - 1 = 19, so its four corners and
    // centre are tested.
    for (uint8_t n = 0; n < 7; ++n) {
        const int top = n * 23;
        const QColor colour{QRgb(Palette[n])};
        // An 18 x 18 swatch inside the 2-pixel edge of the 22 x 22 button.
        for (const QPoint p : {QPoint(2, top + 2), QPoint(19, top + 2), QPoint(2, top + 19), QPoint(19, top + 19),
                               QPoint(11, top + 11)}) {
            EXPECT_EQ(Hex(shown.pixelColor(p)), Hex(colour)) << "button " << int(n) << " at " << p.y();
        }
        // The light bottom-right edge of a down button may be white itself.
        for (const QPoint p : {QPoint(1, top + 11), QPoint(11, top + 1)}) {
            // Offset 1 is the last pixel of the edge before the swatch. If it had the swatch's
            // colour, the swatch would have been drawn one pixel too large or too far to the left
            // or top.
            EXPECT_NE(Hex(shown.pixelColor(p)), Hex(colour))
                << "button " << int(n) << ": the edge at " << p.x() << "," << p.y() << " is not painted over";
        }
    }
}

TEST_F(MainWindowTest, FramesAroundTheDrawingAreaFollowTheLineEndRules)
{
    const QColor& black = colors::Black;
    const QColor& gray = colors::Gray;
    const QColor& face = colors::ButtonFace;
    // The area covers x 8 to 807 and y 72 to 871. The inner ring is therefore at x 7 and 808 and y
    // 71 and 872, the outer one at x 6 and 809 and y 70 and 873. The corners show which line ends
    // where: black owns the top right corners, gray the bottom left ones.
    const struct {
        int x, y;
        const QColor& c;
    } pixels[] = {
        // Outer ring, two pixels outside the 800 x 800 area at (8, 72).
        {6, 70, black},   {400, 70, black},  {809, 70, black}, // top edge with both top corners
        {6, 400, black},  {6, 872, black},                      // left edge down to the bottom corner
        {6, 873, gray},   {400, 873, gray},  {809, 873, gray}, // bottom edge with both bottom corners
        {809, 400, gray}, {809, 71, gray},                      // right edge up to the top corner
        // Inner ring, one pixel outside.
        {7, 71, black},   {400, 71, black},  {808, 71, black}, {7, 400, black}, {7, 871, black},
        {7, 872, gray},   {400, 872, gray},  {808, 872, gray}, {808, 400, gray}, {808, 72, gray},
        // Just beyond the frame: the window's background.
        {5, 70, face},    {810, 70, face},   {6, 69, face},    {6, 874, face},   {810, 873, face},
    };
    // One picture for all the points; WindowPixel would take a new one for each.
    const QImage window = ShownWindow();
    for (const auto& p : pixels) EXPECT_EQ(Hex(window.pixelColor(p.x, p.y)), Hex(p.c)) << p.x << "," << p.y;
}

TEST_F(MainWindowTest, StartUpFramesThePenOfShapeOneAndNoToolbarImage)
{
    // Shape 1 is the pen of the default settings; 0 means that the mouse is over no toolbar image.
    ExpectPenFrames(1);
    ExpectToolFrames(0);
    ExpectFrame(test::Parts(form).PaintBox1, colors::Black, colors::Gray, "drawing area");
}

// ---- Value boxes and the timer ----

TEST_F(MainWindowTest, SingleLeftClickOnAStepsOnceAndTheFirstTickAfterTheReleaseStopsTheTimer)
{
    // Only the press: the box is now held. The step, the paint and the start of the timer must all
    // have happened before the release.
    Press(test::Parts(form).StaticText2);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 1.0f);
    EXPECT_EQ(test::Parts(form).StaticText2->Text(), "1.0  ");
    EXPECT_EQ(test::SteppingOf(form).HeldValue, 1);
    // A figure makes one stamp more than it has steps, so 400 steps give 401. The tests count
    // paints this way.
    EXPECT_EQ(renderer->StampsMade(), 401u) << "one figure of 400 samples";
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    EXPECT_TRUE(test::Parts(form).Timer1->isActive());
    EXPECT_EQ(test::Parts(form).Timer1->interval(), 500);
    EXPECT_EQ(renderer->FigureBitmap().Words(), ReferenceSurface(test::SettingsOf(form)));
    ExpectDrawingAreaShowsSurface();

    Release(test::Parts(form).StaticText2);
    // 0 stands for "nothing held". The next tick finds it and stops the timer, which the release
    // itself leaves running.
    EXPECT_EQ(test::SteppingOf(form).HeldValue, 0);
    EXPECT_TRUE(test::Parts(form).Timer1->isActive()) << "the release does not touch the timer";

    // The one tick that still comes after a short click. It must stop the timer without stepping,
    // or a single click would change the value twice.
    Tick();
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 1.0f);
    EXPECT_EQ(renderer->StampsMade(), 401u) << "no second paint";
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(MainWindowTest, HoldingTheStepsBoxWithTheRightButtonQuickensAndStopsAt100)
{
    // The right button steps down. The step count moves by 50, so the press alone takes 400 to
    // 350.
    Press(test::Parts(form).StaticText6, Qt::RightButton);
    EXPECT_EQ(test::SettingsOf(form).StepCount, 350);
    EXPECT_EQ(test::Parts(form).StaticText6->Text(), "350");
    EXPECT_EQ(renderer->StampsMade(), 351u);
    EXPECT_EQ(test::Parts(form).Timer1->interval(), 500);

    // Each tick shortens the interval by 50 ms until it reaches 300, and lowers the count by 50
    // until it reaches 100. The two limits are met on different ticks, 300 ms at the fourth and
    // 100 at the fifth; the rows after that show that both stay.
    const struct {
        int interval;
        uint16_t count;
    } ticks[] = {{450, 300}, {400, 250}, {350, 200}, {300, 150}, {300, 100}, {300, 100}, {300, 100}};
    for (const auto& t : ticks) {
        const uint64_t before = renderer->StampsMade();
        Tick();
        EXPECT_TRUE(test::Parts(form).Timer1->isActive());
        EXPECT_EQ(test::Parts(form).Timer1->interval(), t.interval);
        EXPECT_EQ(test::SettingsOf(form).StepCount, t.count);
        EXPECT_EQ(test::Parts(form).StaticText6->Text(), QString::number(t.count));
        // Compared with the count after the tick, so a paint made before the step would fail: on
        // the first tick 300 + 1 stamps are due, not 350 + 1. At the limit of 100 a held box still
        // repaints, with 101 stamps.
        EXPECT_EQ(renderer->StampsMade() - before, t.count + 1u) << "repainted with the new count";
        EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    }

    Release(test::Parts(form).StaticText6, Qt::RightButton);
    // Taken after the release, so that the tick below is the only thing that could add stamps.
    const uint64_t before = renderer->StampsMade();
    Tick();
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
    EXPECT_EQ(renderer->StampsMade(), before);
    EXPECT_EQ(test::SettingsOf(form).StepCount, 100);
}

// One box pressed with one button, with the texts due after the press and after one tick. The
// texts include the two trailing spaces of the coefficients.
struct BoxCase {
    int box; // value index, also the box's tag
    Qt::MouseButton button;
    const char* textAfterPress;
    const char* textAfterTick; // while still held; nullptr: the tick only stops the timer
};

// GoogleTest finds this by its name and argument and prints it for a failing case, where it would
// otherwise show the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os)
{
    const char* button = c.button == Qt::LeftButton ? "left" : c.button == Qt::RightButton ? "right" : "middle";
    *os << "box " << c.box << ", " << button;
}

class ValueBoxPress : public MainWindowTest, public ::testing::WithParamInterface<BoxCase> {};

// A press steps each box once and paints once; the first tick steps again
// while a value is held, except for the step-size box, whose index 0 is also
// "nothing held".
TEST_P(ValueBoxPress, StepsAtThePressAndOnTicksWhileHeld)
{
    const BoxCase& c = GetParam();
    ValueBox* box = test::Parts(form).ValueBoxes()[std::size_t(c.box)];
    // Kept to show that a press changes the pressed box alone.
    const auto textsBefore = Texts();

    Press(box, c.button);
    EXPECT_EQ(box->Text(), c.textAfterPress);
    for (int i = 0; i < 6; ++i) {
        if (i != c.box) {
            EXPECT_EQ(Texts()[std::size_t(i)], textsBefore[std::size_t(i)]) << "box " << i;
        }
    }
    // For the step-size box this is 0, the same as with nothing held. That is why its tick stops
    // the timer while the button is still down.
    EXPECT_EQ(test::SteppingOf(form).HeldValue, c.box);
    // Only the left button steps up; the middle one steps down like the right one, as the cases
    // with it expect.
    EXPECT_EQ(test::SteppingOf(form).StepUp, c.button == Qt::LeftButton);
    // StepCount is read after the press, so for the step-count box the paint must have used the
    // new value: 450 + 1 stamps, not 400 + 1.
    EXPECT_EQ(renderer->StampsMade(), test::SettingsOf(form).StepCount + 1u) << "painted once";
    EXPECT_TRUE(test::Parts(form).Timer1->isActive());

    const uint64_t before = renderer->StampsMade();
    Tick();
    if (c.textAfterTick) {
        EXPECT_EQ(box->Text(), c.textAfterTick);
        EXPECT_TRUE(test::Parts(form).Timer1->isActive());
        EXPECT_EQ(renderer->StampsMade() - before, test::SettingsOf(form).StepCount + 1u) << "painted again";
    } else {
        EXPECT_EQ(box->Text(), c.textAfterPress) << "stepped once however long it is held";
        EXPECT_FALSE(test::Parts(form).Timer1->isActive());
        EXPECT_EQ(renderer->StampsMade(), before);
    }
    Release(box, c.button);
    EXPECT_EQ(test::SteppingOf(form).HeldValue, 0);
}

// The step size moves along a fixed row of values, here from 1.0 to 2.0 or 0.5. The coefficients
// move by the step size, which is 1.0 in these cases, and the step count by 50. Each box appears,
// and between them all three mouse buttons.
INSTANTIATE_TEST_SUITE_P(AllBoxes, ValueBoxPress,
                         ::testing::Values(BoxCase{0, Qt::LeftButton, "2.0", nullptr},
                                           BoxCase{0, Qt::RightButton, "0.5", nullptr},
                                           BoxCase{0, Qt::MiddleButton, "0.5", nullptr},
                                           BoxCase{1, Qt::LeftButton, "1.0  ", "2.0  "},
                                           BoxCase{2, Qt::RightButton, "-1.0  ", "-2.0  "},
                                           BoxCase{3, Qt::LeftButton, "1.0  ", "2.0  "},
                                           BoxCase{4, Qt::MiddleButton, "-1.0  ", "-2.0  "},
                                           BoxCase{5, Qt::LeftButton, "450", "500"}));

TEST_F(MainWindowTest, StepSizeChangesTheStepOfTheCoefficients)
{
    // The smaller step must hold for the presses that follow: two steps of 0.5 take d to 1.0. With
    // the old step it would be 2.0. The ticks between the clicks find nothing held and only stop
    // the timer.
    Click(test::Parts(form).StaticText1, Qt::RightButton); // 1 -> 0.5
    Tick();
    Click(test::Parts(form).StaticText5);                  // d: 0 -> 0.5
    Click(test::Parts(form).StaticText5);                  // 0.5 -> 1
    Tick();
    EXPECT_EQ(test::Parts(form).StaticText1->Text(), "0.5");
    EXPECT_EQ(test::Parts(form).StaticText5->Text(), "1.0  ");
    EXPECT_EQ(test::SettingsOf(form).Coefficients[3], 1.0f);
}

// ---- The paint command ----

TEST_F(MainWindowTest, PaintCommandShowsBusyAndLetsWaitingEventsThroughBeforeItIsBusy)
{
    // The starting values are the opposite of what the test expects, so a function that did not
    // run cannot pass for one that saw the right state.
    struct Seen {
        QString status;
        bool busy = true;
        uint64_t stamps = 1;
        bool ran = false;
    } seen;
    // The queued call waits in the event queue until something handles events. It thus records the
    // state at the moment when the paint command lets waiting events through.
    QMetaObject::invokeMethod(
        form.get(),
        [&] {
            seen = {test::Parts(form).msglabel->text(), test::SteppingOf(form).Busy, renderer->StampsMade(), true};
        },
        Qt::QueuedConnection);

    // No Settle before this click: it would run the queued call too early, before the status line
    // says "busy...".
    Click(test::Parts(form).paintBtn);
    ASSERT_TRUE(seen.ran) << "waiting events are handled inside the paint command";
    EXPECT_EQ(seen.status, "busy...");
    EXPECT_FALSE(seen.busy) << "Busy is set after the waiting events";
    EXPECT_EQ(seen.stamps, 0u) << "before the renderer starts";
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    EXPECT_FALSE(test::SteppingOf(form).Busy);
    EXPECT_EQ(renderer->StampsMade(), 401u);
}

TEST_F(MainWindowTest, DrawingAreaShowsExactlyTheRenderSurfaceAfterAPaint)
{
    // Set directly, which is quicker than stepping; the value boxes do not follow, but the paint
    // reads the settings. Figure 2 is chosen because it uses d as well.
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 2.0f};
    test::SettingsOf(form).FigureType = 2;
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).paintBtn);
    // First the renderer is shown to be right, so that a failure further down can only lie on the
    // way from the surface to the screen.
    ASSERT_EQ(renderer->FigureBitmap().Words(), ReferenceSurface(test::SettingsOf(form)));

    // Copied at once, before any paint event, and then shown.
    ExpectDrawingAreaHoldsSurface();
    ExpectDrawingAreaShowsSurface();
    // Not white: the comparison can fail.
    EXPECT_GT(DifferentPixels(SurfacePicture(renderer->FigureBitmap()), Filled({800, 800}, 0xFFFFFF)), 1000);
    // On its way to the screen the surface is copied once, by the blit: the
    // area reads it in place.
    EXPECT_EQ(test::Parts(form).PaintBox1->Canvas().Image().constBits(),
              reinterpret_cast<const uchar*>(renderer->FigureBitmap().Stored()));
}

TEST_F(MainWindowTest, ClearWhitensTheAreaAndKeepsTheStatusLine)
{
    // A figure is painted first, so that there is something to clear and the status line has a
    // text that could be lost.
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).paintBtn);
    ASSERT_EQ(test::Parts(form).msglabel->text(), "done");
    Click(test::Parts(form).clearBtn);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    // ASSERT leaves the test at the first word that is not white, rather than reporting a failure
    // for each of them.
    for (const uint32_t word : renderer->FigureBitmap().Words()) ASSERT_EQ(word, White);
    Settle();
    EXPECT_EQ(DifferentPixels(Shown(), Filled({800, 800}, 0xFFFFFF)), 0);
}

TEST_F(MainWindowTest, SmoothAndGridFollowTheirCheckBoxes)
{
    // The switches are turned on one after the other and one is turned off again, so that a
    // handler that writes both flags, or the wrong one, is noticed.
    Click(test::Parts(form).smoothbox);
    EXPECT_TRUE(test::SettingsOf(form).Smooth);
    EXPECT_FALSE(test::SettingsOf(form).Grid);
    Click(test::Parts(form).gridbox);
    EXPECT_TRUE(test::SettingsOf(form).Grid);
    Click(test::Parts(form).smoothbox);
    EXPECT_FALSE(test::SettingsOf(form).Smooth);
    EXPECT_TRUE(test::SettingsOf(form).Grid);
    EXPECT_EQ(renderer->StampsMade(), 0u) << "a switch does not repaint";
}

// ---- Busy ----

struct Recovery {
    // One of the two buttons that end the busy state. It is held as a pointer to a member because
    // the cases are built before any window exists; each test applies it to its own window.
    const char* name;
    QPushButton* WindowParts::*button;
};

void PrintTo(const Recovery& c, std::ostream* os) { *os << c.name; }

// Runs the same course for both recoveries, so the rules for a busy window are stated once.
class BusyRules : public MainWindowTest, public ::testing::WithParamInterface<Recovery> {};

TEST_P(BusyRules, NothingStepsOrPaintsUntilClearOrX)
{
    Press(test::Parts(form).StaticText2); // a = 1, held, timer running
    ASSERT_TRUE(test::Parts(form).Timer1->isActive());
    // Set by hand, as nothing in this test makes a render fail. The box is still held and the
    // timer still runs, which is the state in which a tick would step if Busy did not stop it.
    test::SteppingOf(form).Busy = true; // as a failed render leaves it

    const DrawingSettings held = test::SettingsOf(form);
    const uint64_t stamps = renderer->StampsMade();
    Tick();
    EXPECT_EQ(test::SettingsOf(form), held) << "a tick does not step";
    EXPECT_TRUE(test::Parts(form).Timer1->isActive()) << "the timer stays enabled";
    // The release counts even while the window is busy: it clears the held value, which the tick
    // after the recovery depends on.
    Release(test::Parts(form).StaticText2);

    const DrawingSettings busy = test::SettingsOf(form);
    const auto texts = Texts();
    // All six boxes with both directions: a box whose handler forgot the check would change a
    // value or add stamps. The settings, texts and stamps are compared once, after the loop and
    // the paint command.
    for (ValueBox* box : test::Parts(form).ValueBoxes()) {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
            Press(box, b);
            Release(box, b);
        }
    }
    Click(test::Parts(form).paintBtn);
    Tick();
    EXPECT_EQ(test::SettingsOf(form), busy);
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(renderer->StampsMade(), stamps);
    EXPECT_TRUE(test::Parts(form).Timer1->isActive());
    // Still the text of the paint made by the first press. A refused command must not put
    // "busy..." there.
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");

    Click(test::Parts(form).*GetParam().button);
    EXPECT_FALSE(test::SteppingOf(form).Busy);
    // Busy had kept the timer running without effect. Now the tick is let through, finds nothing
    // held and stops it.
    Tick();
    EXPECT_FALSE(test::Parts(form).Timer1->isActive()) << "nothing held: the tick stops the timer";

    // Read after the recovery because the two buttons differ: "clear" leaves a at 1, so the click
    // gives 2, while "X" has set it to 0, so the click gives 1. Both are one step of 1.0 up.
    const float a = test::SettingsOf(form).Coefficients[0];
    Click(test::Parts(form).StaticText2);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], a + 1.0f) << "steps again";
    EXPECT_EQ(renderer->StampsMade(), stamps + 401u) << "paints again";
    Click(test::Parts(form).paintBtn);
    EXPECT_EQ(renderer->StampsMade(), stamps + 802u);
    EXPECT_THAT(errors, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Recoveries, BusyRules,
                         ::testing::Values(Recovery{"clear", &WindowParts::clearBtn}, Recovery{"X", &WindowParts::SpeedButton1}),
                         CaseName<Recovery>);

TEST_F(MainWindowTest, ResetSetsStepAndCoefficientsBackOnly)
{
    // Everything is moved off its default first, so that what the reset leaves alone can be told
    // from what it sets back.
    Click(test::Parts(form).StaticText1);                   // step 2
    Click(test::Parts(form).StaticText3, Qt::RightButton);  // b = -2
    Click(test::Parts(form).StaticText6);                   // 450
    Click(test::Parts(form).PaintBox3);
    const uint64_t stamps = renderer->StampsMade();
    Click(test::Parts(form).SpeedButton1);
    EXPECT_THAT(Texts(), ::testing::ElementsAre("1.0", "0.0  ", "0.0  ", "0.0  ", "0.0  ", "450"));
    // Index and size are two fields for one choice and must be set back together: 10 is the index
    // of step size 1.0. A reset of the size alone would go wrong at the next step and in a saved
    // file.
    EXPECT_EQ(test::SettingsOf(form).StepIndex, 10);
    EXPECT_EQ(test::SettingsOf(form).StepSize, 1.0f);
    EXPECT_EQ(test::SettingsOf(form).StepCount, 450);
    EXPECT_EQ(test::SettingsOf(form).PenShape, 2);
    EXPECT_EQ(renderer->StampsMade(), stamps) << "not repainted";
}

TEST_F(MainWindowTest, NotANumberFromAFileIsReportedAndLeavesTheWindowBusyUntilX)
{
    Cells cells = StartUpCells();
    // Figure 1 uses a, so the record loads and the paint that follows the load meets the NaN.
    cells[12] = 0x7FC00000; // a quiet NaN in coefficient a
    WriteFile(Path("nan.q3d"), RecordBytes(cells));
    Load(Path("nan.q3d"));

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), Not(IsEmpty()));
    // The error left the paint command between setting Busy and clearing it, and the status line
    // keeps the text of that moment.
    EXPECT_TRUE(test::SteppingOf(form).Busy);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "busy...");

    Press(test::Parts(form).StaticText3);
    Release(test::Parts(form).StaticText3);
    Click(test::Parts(form).paintBtn);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[1], 0.0f);
    // A press in a busy window does not even start the timer, so no ticks follow it.
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
    EXPECT_EQ(errors.size(), 1u) << "nothing tried to paint again";
    EXPECT_EQ(test::Parts(form).msglabel->text(), "busy...");

    // "X" does two things here: it ends the busy state and sets the coefficients to 0, which
    // removes the NaN. Without the second, the next paint would fail as the first did.
    Click(test::Parts(form).SpeedButton1);
    Click(test::Parts(form).paintBtn);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(renderer->FigureBitmap().Words(), ReferenceSurface(test::SettingsOf(form)));
}

// Figure 1 draws without d, so a file whose d is not finite loads and paints.
// Once figure 2, which needs d, is chosen, stepping d must fail at once with
// a plain message, before the status line or Busy change, and the window
// stays usable.
TEST_F(MainWindowTest, SteppingACoefficientThatIsNotFiniteFailsBeforeAnythingIsPainted)
{
    // For each value its bits in the file, the text the box must show, and how the message must
    // begin. Both infinities share one message; their sign is seen in the box.
    const struct {
        const char* name;
        uint32_t bits;
        const char* text;
        const char* says;
    } cases[] = {
        {"NaN", 0x7FC00000, "NaN", "Coefficient d is not a number"},
        {"infinity", 0x7F800000, "INF", "Coefficient d is infinite"},
        {"minus infinity", 0xFF800000, "-INF", "Coefficient d is infinite"},
    };
    // All cases run in one window. The load brings back figure 1 and the other start-up values, so
    // the figure 2 chosen in one case does not reach into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cells cells = StartUpCells();
        cells[15] = c.bits;
        WriteFile(Path("d.q3d"), RecordBytes(cells));
        Load(Path("d.q3d"));
        // The load has painted with figure 1 and must not have complained about d. An error here
        // would be mixed up with those the presses below are meant to cause.
        ASSERT_THAT(errors, IsEmpty());
        ASSERT_EQ(test::Parts(form).StaticText5->Text(), c.text);
        // A timer still running from an earlier click must not repeat the error.
        Click(test::Parts(form).StaticText2);
        ASSERT_TRUE(test::Parts(form).Timer1->isActive());
        Click(test::Parts(form).RadioButton2);
        // Taken after all the clicks of the preparation, since the click on box a paints a figure
        // of its own.
        const uint64_t stamps = renderer->StampsMade();
        const auto painted = renderer->FigureBitmap().Words();

        // Up and down both, as adding to a value that is not finite and subtracting from it must
        // fail the same way. The first round ends with the timer stopped, so the second shows that
        // a refused press does not leave it running.
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            errors.clear();
            Press(test::Parts(form).StaticText5, button);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0].toStdString(), ::testing::StartsWith(c.says));
            // The difference to a failed render: the coefficient is checked before Busy is set, so
            // the user can go on without "X" or "clear".
            EXPECT_FALSE(test::SteppingOf(form).Busy);
            EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
            EXPECT_EQ(renderer->StampsMade(), stamps) << "nothing painted";
            EXPECT_EQ(test::Parts(form).StaticText5->Text(), c.text);
            // Still held, the next tick must not raise the error again.
            Tick();
            EXPECT_EQ(errors.size(), 1u);
            // The tick has to stop the timer although the box is still held. If it stepped again,
            // a user holding the button would get one error box after another.
            EXPECT_FALSE(test::Parts(form).Timer1->isActive());
            Release(test::Parts(form).StaticText5, button);
        }
        // The picture is still the one painted before with figure 1; neither the renderer nor the
        // screen was touched by the failed presses.
        EXPECT_EQ(renderer->FigureBitmap().Words(), painted);
        ExpectDrawingAreaShowsSurface();

        // "X" sets d back to 0, and painting works.
        errors.clear();
        Click(test::Parts(form).SpeedButton1);
        Click(test::Parts(form).paintBtn);
        EXPECT_THAT(errors, IsEmpty());
        EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
        EXPECT_EQ(renderer->FigureBitmap().Words(), ReferenceSurface(test::SettingsOf(form)));
    }
}

// ---- Pen, palette and figure type ----

TEST_F(MainWindowTest, PenPreviewPressSelectsThePenAndMovesTheFrameWithoutRepainting)
{
    // Coefficients other than 0 give a figure in which another pen changes many pixels, which the
    // comparison of the two paints below needs.
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).paintBtn);
    const auto painted = renderer->FigureBitmap().Words();
    const uint64_t stamps = renderer->StampsMade();

    // The previews PaintBox2 to PaintBox5 stand for the shapes 1 to 4, so PaintBox4 selects 3.
    Click(test::Parts(form).PaintBox4);
    EXPECT_EQ(test::SettingsOf(form).PenShape, 3);
    ExpectPenFrames(3);
    EXPECT_EQ(renderer->StampsMade(), stamps);
    EXPECT_EQ(renderer->FigureBitmap().Words(), painted);
    Settle();
    ExpectDrawingAreaShowsSurface();

    Click(test::Parts(form).paintBtn);
    // The choice reaches the renderer only with the next paint, so its pen is looked at after the
    // click and not before.
    EXPECT_EQ(renderer->FigurePen().Shape(), 3);
    const auto withNewPen = renderer->FigureBitmap().Words();
    EXPECT_EQ(withNewPen, ReferenceSurface(test::SettingsOf(form)));
    // Shows that the two pens draw differently here; otherwise the check that selecting a pen
    // repaints nothing could not have failed.
    EXPECT_NE(withNewPen, painted);

    Click(test::Parts(form).PaintBox2, Qt::RightButton); // any button
    EXPECT_EQ(test::SettingsOf(form).PenShape, 1);
    ExpectPenFrames(1);
}

// A pen shape without a pen of its own, as a settings file can hold, draws the
// ring in the pen colour: what the window always drew once its previews had
// painted, the ring's last. The previews build their own pens, so neither an
// earlier figure's pen nor a preview painting alone changes that; the command
// line draws the same (render_cli_test).
TEST_F(MainWindowTest, PenShapeWithoutAPenDrawsTheRingInThePenColour)
{
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).PaintBox3); // the cube
    // Paints with the cube so that the renderer holds a real pen before the file with shape 9 is
    // loaded. If the load kept that pen, the result would show it.
    Click(test::Parts(form).paintBtn);
    Cells cells = StartUpCells();
    cells[6] = 9;          // pen shape
    cells[7] = 0x00FF0000; // red
    cells[12] = 0x40400000, cells[13] = 0x40A00000, cells[14] = 0x40E00000; // 3, 5, 7
    WriteFile(Path("nine.q3d"), RecordBytes(cells));
    Load(Path("nine.q3d"));
    ASSERT_EQ(test::SettingsOf(form).PenShape, 9);
    // The expected picture is asked for with shape 4 outright, the ring, and all else as loaded.
    // Asking for shape 9 would only compare the fallback with itself.
    DrawingSettings ring = test::SettingsOf(form);
    ring.PenShape = 4;
    const std::vector<uint32_t> expected = ReferenceSurface(ring);
    EXPECT_EQ(renderer->FigureBitmap().Words(), expected);

    test::Parts(form).PaintBox3->Invalidate(); // the cube's preview paints last
    Settle();
    Click(test::Parts(form).paintBtn);
    EXPECT_EQ(renderer->FigureBitmap().Words(), expected);
    ExpectPenPreviews(0x00FF0000, "each preview its own pen");
}

TEST_F(MainWindowTest, PenPreviewsShowTheirPensInThePenColour)
{
    // At start-up no figure has been painted yet, so the previews cannot have borrowed their pens
    // from one.
    ExpectPenPreviews(Palette[0], "white");
}

TEST_F(MainWindowTest, PaletteButtonSetsThePenColourAndRepaintsThePreviews)
{
    // Ends with 0, the button that is down at the start, so that going back to it is tested too.
    for (const uint8_t n : {3, 5, 0}) {
        ClickPalette(n);
        EXPECT_EQ(test::SettingsOf(form).PaletteIndex, n);
        EXPECT_EQ(test::SettingsOf(form).PenColor, Palette[n]);
        for (uint8_t k = 0; k < 7; ++k) {
            // Looks at all seven, since pressing one button must also raise the one that was down
            // before.
            EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(k), k == n ? stDown : stFlat) << int(n) << "/" << int(k);
        }
        ExpectPenPreviews(Palette[n], "colour " + std::to_string(n));
    }
    EXPECT_EQ(renderer->StampsMade(), 0u) << "the figure is not repainted";
}

TEST_F(MainWindowTest, PressingTheButtonThatIsDownChangesNothing)
{
    ClickPalette(2);
    // A colour of none of the buttons, as a settings file can bring.
    test::SettingsOf(form).PenColor = 0x00123456;
    // Had this press been taken as a change, the pen colour would go back to Palette[2]. The
    // foreign colour makes that visible, which the palette index alone could not.
    ClickPalette(2);
    EXPECT_EQ(test::SettingsOf(form).PenColor, 0x00123456u);
    EXPECT_EQ(test::SettingsOf(form).PaletteIndex, 2);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(2), stDown);
}

TEST_F(MainWindowTest, RadioButtonsSelectTheFigureTypeWithAnyButton)
{
    // A press stores the figure and unchecks the other two, but only a left click checks its own.
    // From the start, with the first one checked, a right click on the third therefore leaves none
    // checked. The repeated left click shows that a checked radio button stays checked.
    const struct {
        RadioButton* radio;
        Qt::MouseButton button;
        uint8_t figure;
        std::array<bool, 3> checked;
    } steps[] = {
        // The platform checks a radio button only on a left click.
        {test::Parts(form).RadioButton3, Qt::RightButton, 3, {false, false, false}},
        {test::Parts(form).RadioButton2, Qt::LeftButton, 2, {false, true, false}},
        {test::Parts(form).radiobutton1, Qt::MiddleButton, 1, {false, false, false}},
        {test::Parts(form).RadioButton3, Qt::LeftButton, 3, {false, false, true}},
        {test::Parts(form).RadioButton3, Qt::LeftButton, 3, {false, false, true}},
        {test::Parts(form).radiobutton1, Qt::LeftButton, 1, {true, false, false}},
    };
    int i = 0;
    for (const auto& s : steps) {
        Click(s.radio, s.button);
        EXPECT_EQ(test::SettingsOf(form).FigureType, s.figure) << "step " << i;
        // Index k here is one less than the figure number: radios[0] belongs to figure 1.
        const auto radios = test::Parts(form).RadioButtons();
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(radios[k]->isChecked(), s.checked[k]) << "step " << i << " radio " << k;
        }
        ++i;
    }
    EXPECT_EQ(renderer->StampsMade(), 0u) << "not repainted";
}

// The whole control is the button, not only its indicator and caption.
TEST_F(MainWindowTest, ClickAnywhereOnARadioButtonSelectsAndChecksIt)
{
    const auto radios = test::Parts(form).RadioButtons();
    for (RadioButton* radio : radios) {
        // The four corners are the first and last pixels that still belong to the control; w - 1
        // and h - 1 because the size counts from 1. The points between lie near the indicator and
        // in the caption.
        const int w = radio->width(), h = radio->height();
        for (const QPoint p : {QPoint(0, 0), QPoint(8, 8), QPoint(62, 8), QPoint(w - 1, 0), QPoint(w - 1, h - 1),
                               QPoint(0, h - 1)}) {
            // Another figure first, so that the click has something to change.
            Click(radio == radios[0] ? radios[1] : radios[0]);
            // ClickAt and not Click: the point has to go through the window, which decides which
            // control lies there.
            ClickAt(radio, p);
            const std::string where = "radio " + std::to_string(radio->Tag()) + " at " +
                                      std::to_string(p.x()) + "," + std::to_string(p.y());
            EXPECT_EQ(test::SettingsOf(form).FigureType, radio->Tag()) << where;
            // Exactly the clicked one may be checked, so the one chosen just before must have been
            // released.
            for (RadioButton* other : radios) EXPECT_EQ(other->isChecked(), other == radio) << where;
        }
    }
}

TEST_F(MainWindowTest, ClickAnywhereOnACheckBoxTogglesIt)
{
    // Each box with the setting it stands for, as a pointer to a member, so that the flag can be
    // read from the window's settings after each click.
    const struct {
        CheckBox* box;
        bool DrawingSettings::*flag;
    } boxes[] = {{test::Parts(form).smoothbox, &DrawingSettings::Smooth}, {test::Parts(form).gridbox, &DrawingSettings::Grid}};
    for (const auto& b : boxes) {
        const int w = b.box->width(), h = b.box->height();
        for (const QPoint p : {QPoint(0, 0), QPoint(8, 8), QPoint(60, 8), QPoint(w - 1, 0), QPoint(w - 1, h - 1),
                               QPoint(0, h - 1)}) {
            // Each click is compared with the state just before it, as the boxes are not reset
            // between the points. The box and the setting must change together.
            const bool before = b.box->isChecked();
            ClickAt(b.box, p);
            const std::string where =
                b.box->text().toStdString() + " at " + std::to_string(p.x()) + "," + std::to_string(p.y());
            EXPECT_EQ(b.box->isChecked(), !before) << where;
            EXPECT_EQ(test::SettingsOf(form).*b.flag, !before) << where;
        }
    }
}

// ---- Toolbar and frames ----

TEST_F(MainWindowTest, HoverFrameFollowsTheMouseOverTheToolbar)
{
    QTest::mouseMove(test::Parts(form).openBtn, QPoint(10, 10));
    EXPECT_EQ(test::HoverToolOf(form), 1);
    ExpectToolFrames(1);

    // Straight from one image to the next with no background between: the old frame has to go when
    // the new one comes.
    QTest::mouseMove(test::Parts(form).saveBtn, QPoint(10, 10));
    EXPECT_EQ(test::HoverToolOf(form), 2);
    ExpectToolFrames(2);

    // Controls that take the mouse moves neither set nor remove the frame.
    const struct {
        const char* name;
        QWidget* widget;
    } others[] = {
        {"label", test::Parts(form).Label12},          {"panel", test::Parts(form).Panel2},       {"label on a panel", test::Parts(form).Label1},
        {"value box", test::Parts(form).StaticText1},  {"drawing area", test::Parts(form).PaintBox1}, {"palette", test::Parts(form).VornArrayBtn1},
        {"pen preview", test::Parts(form).PaintBox3},  {"logo", test::Parts(form).vorndataBtn},   {"check box", test::Parts(form).gridbox},
    };
    for (const auto& o : others) {
        // Image 2 keeps its frame through all of these. They handle the mouse move themselves, so
        // it does not reach the window, whose own handler is what drops the frame.
        QTest::mouseMove(o.widget, QPoint(1, 1));
        EXPECT_EQ(test::HoverToolOf(form), 2) << o.name;
    }
    ExpectToolFrames(2);

    // Bare background belongs to the window, so this move reaches it and ends the hover.
    QTest::mouseMove(form.get(), BareSpot);
    EXPECT_EQ(test::HoverToolOf(form), 0);
    ExpectToolFrames(0);

    QTest::mouseMove(test::Parts(form).helpBtn, QPoint(5, 5));
    QTest::mouseMove(test::Parts(form).helpBtn, QPoint(6, 6)); // already framed: stays
    EXPECT_EQ(test::HoverToolOf(form), 4);
    ExpectToolFrames(4);
}

TEST_F(MainWindowTest, ControlsRepaintingThemselvesLeaveTheHoverFrame)
{
    QTest::mouseMove(test::Parts(form).saveBtn, QPoint(10, 10));
    ASSERT_EQ(test::HoverToolOf(form), 2);
    // None of these three changes comes from the mouse. Each makes a control repaint itself, which
    // must not be taken for a repaint of the window, as that would drop the hover frame.
    form->PaintFigure(); // the status line changes twice
    test::Parts(form).gridbox->setChecked(true);
    test::Parts(form).RadioButton2->setChecked(true);
    Settle();
    EXPECT_EQ(test::HoverToolOf(form), 2);
    ExpectToolFrames(2);
}

// One way in which the window comes to be drawn again. `act` is a plain function pointer, so its
// lambdas cannot capture and get the window as their argument.
struct Uncover {
    const char* name;
    void (*act)(TForm1&);
};

void PrintTo(const Uncover& c, std::ostream* os) { *os << c.name; }

class WindowRepaint : public MainWindowTest, public ::testing::WithParamInterface<Uncover> {};

TEST_P(WindowRepaint, RestoresFramesDropsTheHoverFrameAndShowsTheLastFigure)
{
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).paintBtn);
    const auto painted = renderer->FigureBitmap().Words();
    Click(test::Parts(form).PaintBox5);
    // The hover comes last, because the clicks before it move the mouse away. Image 3 must be
    // framed for its loss to be seen below.
    QTest::mouseMove(test::Parts(form).saveImageBtn, QPoint(10, 10));
    ASSERT_EQ(test::HoverToolOf(form), 3);
    // Scribble over the frames, as another window would.
    form->Canvas().SetBrushColor(Qt::red);
    // Overwrites the toolbar's frames and the background between the controls, so that only real
    // redrawing can bring them back.
    form->Canvas().FillRect(0, 0, 300, 100);
    form->Canvas().FillRect(820, 680, 1000, 730);
    Settle();

    GetParam().act(*form);
    // Needed after the window was hidden, as a window not yet shown again would have nothing on
    // the screen to compare. For the other ways it returns at once.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Settle();

    EXPECT_EQ(test::HoverToolOf(form), 0);
    ExpectToolFrames(0);
    ExpectPenFrames(4);
    ExpectFrame(test::Parts(form).PaintBox1, colors::Black, colors::Gray, "drawing area");
    // The point (280, 30) lies inside the first red rectangle and outside the frames, so it shows
    // that the background was redrawn as well.
    EXPECT_EQ(Hex(WindowPixel(280, 30)), Hex(colors::ButtonFace));
    ExpectDrawingAreaShowsSurface();
    EXPECT_EQ(renderer->FigureBitmap().Words(), painted) << "the last figure, not a new one";
}

// A second top-level window over the whole form, as another program's.
void CoverWith(QWidget& cover, TForm1& form)
{
    // setGeometry takes screen coordinates for a top-level window, hence mapToGlobal. The ASSERT
    // below leaves only this function, not the test that called it.
    cover.setGeometry(QRect(form.mapToGlobal(QPoint(0, 0)), form.size()));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    cover.raise();
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowRepaint,
                         ::testing::Values(Uncover{"update", [](TForm1& f) { f.update(); }},
                                           // The window system shows the uncovered window from its
                                           // stored copy and tells it only which part it uncovered.
                                           Uncover{"exposedAfterACover",
                                                   [](TForm1& f) {
                                                       {
                                                           // The inner braces destroy the cover before the
                                                           // expose event is sent, so the event arrives at a
                                                           // window that is no longer hidden.
                                                           QWidget cover;
                                                           CoverWith(cover, f);
                                                       }
                                                       // Sent by hand with the whole window as its region,
                                                       // so the test does not depend on whether the
                                                       // platform sends one when the cover goes.
                                                       QExposeEvent expose(QRegion(f.rect()));
                                                       QCoreApplication::sendEvent(f.windowHandle(), &expose);
                                                   }},
                                           Uncover{"activatedAfterACover",
                                                   [](TForm1& f) {
                                                       // Here the cover lives until the end of the
                                                       // function, and the window comes to the front
                                                       // through activation. Waiting for the cover to be
                                                       // active first makes the second activation a real
                                                       // change.
                                                       QWidget cover;
                                                       CoverWith(cover, f);
                                                       cover.activateWindow();
                                                       ASSERT_TRUE(QTest::qWaitForWindowActive(&cover));
                                                       f.activateWindow();
                                                       ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
                                                   }},
                                           Uncover{"repaint", [](TForm1& f) { f.repaint(); }},
                                           Uncover{"hideAndShow",
                                                   [](TForm1& f) {
                                                       f.hide();
                                                       // Lets the hiding take effect; without it hide and
                                                       // show could cancel each other before the window
                                                       // system saw either.
                                                       QCoreApplication::processEvents();
                                                       f.show();
                                                   }}),
                         CaseName<Uncover>);

// ---- Files and links ----

TEST_F(MainWindowTest, SavedSettingsFileHoldsTheRecordOfTheStartUpSettings)
{
    Save(Path("start.q3d"));
    const QByteArray bytes = ReadFile(Path("start.q3d"));
    // ASSERT, because CellsOf below reads 64 bytes without looking at the size.
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(CellsOf(bytes), StartUpCells());
    EXPECT_EQ(test::SettingsOf(form), DrawingSettings{}) << "saving changes nothing";
    EXPECT_EQ(renderer->StampsMade(), 0u) << "saving does not repaint";
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(MainWindowTest, SettingsSurviveSaveAndLoadAndTheFigureIsRepaintedAtOnce)
{
    // Gives each stored value something other than its default, so that a field missing in the
    // file or in the load is found. Two steps down take the step index from 10 to 8, size 0.2, and
    // the coefficients then move by 0.2.
    Click(test::Parts(form).RadioButton2);
    Click(test::Parts(form).PaintBox5);
    ClickPalette(5);
    Click(test::Parts(form).smoothbox);
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).StaticText1, Qt::RightButton); // 0.5
    Click(test::Parts(form).StaticText1, Qt::RightButton); // 0.2
    Click(test::Parts(form).StaticText2);                  // a = 0.2
    Click(test::Parts(form).StaticText3, Qt::RightButton); // b = -0.2
    Click(test::Parts(form).StaticText5);                  // d = 0.2
    Click(test::Parts(form).StaticText5);                  // d = 0.4
    Click(test::Parts(form).StaticText6, Qt::RightButton); // 350
    test::SettingsOf(form).Coefficients[2] = 12.345f;  // a value stepping cannot reach
    // Writing to the settings does not change the box. ShowValue brings its text in line, or the
    // texts saved for the comparison would be wrong after a correct load.
    form->ShowValue(3);

    const DrawingSettings saved = test::SettingsOf(form);
    const auto savedTexts = Texts();
    Save(Path("round.q3d"));
    // The file is read apart from the load, so an error made the same way in saving and loading,
    // such as two swapped fields, does not cancel out.
    const Cells cells = CellsOf(ReadFile(Path("round.q3d")));
    EXPECT_EQ(cells[5], 2u);
    EXPECT_EQ(cells[6], 4u);
    EXPECT_EQ(cells[7], Palette[5]);
    EXPECT_EQ(cells[8], 1u);
    EXPECT_EQ(cells[9], 1u);
    EXPECT_EQ(cells[10], 350u);
    EXPECT_EQ(cells[11], 8u);
    EXPECT_EQ(cells[14], std::bit_cast<uint32_t>(12.345f));

    // Change everything the file stores, and the palette.
    Click(test::Parts(form).SpeedButton1);
    Click(test::Parts(form).radiobutton1);
    Click(test::Parts(form).PaintBox2);
    ClickPalette(1);
    Click(test::Parts(form).smoothbox);
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).StaticText6);
    ASSERT_EQ(test::SettingsOf(form).StepCount, 400);
    const uint64_t stamps = renderer->StampsMade();

    Load(Path("round.q3d"));
    EXPECT_THAT(errors, IsEmpty());
    ExpectSameStoredSettings(test::SettingsOf(form), saved);
    EXPECT_EQ(Texts(), savedTexts);
    // The pen colour now comes from the file while palette button 1 stays down, so colour and
    // button need not agree after a load.
    EXPECT_EQ(test::SettingsOf(form).PaletteIndex, 1) << "the palette is left as it was";
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(1), stDown);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(5), stFlat);
    EXPECT_TRUE(test::Parts(form).smoothbox->isChecked());
    EXPECT_TRUE(test::Parts(form).gridbox->isChecked());
    EXPECT_FALSE(test::Parts(form).radiobutton1->isChecked());
    EXPECT_TRUE(test::Parts(form).RadioButton2->isChecked());
    EXPECT_FALSE(test::Parts(form).RadioButton3->isChecked());
    ExpectPenFrames(4);

    // Repainted at once, with the loaded settings.
    EXPECT_GT(renderer->StampsMade(), stamps);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    EXPECT_EQ(renderer->FigureBitmap().Words(), ReferenceSurface(test::SettingsOf(form)));
    ExpectDrawingAreaShowsSurface();

    // Palette[5] though button 1 is down: the previews follow the pen colour and not the palette
    // button.
    ExpectPenPreviews(Palette[5], "the loaded colour");
}

TEST_F(MainWindowTest, ValuesOutsideTheirRangesAreTakenAsTheyAre)
{
    // One odd value in almost each cell. The record has a good signature, so it must be applied
    // without complaint, and each field shows what part of its cell counts: 0x00010190 gives
    // 0x0190 = 400, and 0x0000010C gives 0x0C = 12.
    Cells cells = StartUpCells();
    cells[0] = 0x11111173;   // 's' with other bits above it
    cells[5] = 7;            // no such figure
    cells[6] = 9;            // no such pen
    cells[7] = 0x00123456;   // no palette colour
    cells[8] = 2;            // smooth: only 1 is set
    cells[9] = 0xFFFFFFFF;   // grid likewise
    cells[10] = 0x00010190;  // low 16 bits: 400
    cells[11] = 0x0000010C;  // low byte: 12, step size 5
    cells[12] = std::bit_cast<uint32_t>(12.5f);
    WriteFile(Path("odd.q3d"), RecordBytes(cells));
    Click(test::Parts(form).smoothbox); // must be unchecked by the load
    ClickPalette(4);

    Load(Path("odd.q3d"));
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(test::SettingsOf(form).FigureType, 7);
    EXPECT_EQ(test::SettingsOf(form).PenShape, 9);
    EXPECT_EQ(test::SettingsOf(form).PenColor, 0x00123456u);
    EXPECT_FALSE(test::SettingsOf(form).Smooth);
    EXPECT_FALSE(test::SettingsOf(form).Grid);
    EXPECT_FALSE(test::Parts(form).smoothbox->isChecked());
    EXPECT_FALSE(test::Parts(form).gridbox->isChecked());
    EXPECT_EQ(test::SettingsOf(form).StepCount, 400);
    EXPECT_EQ(test::SettingsOf(form).StepSize, 5.0f);
    EXPECT_THAT(Texts(), ::testing::ElementsAre("5.0", "12.5  ", "0.0  ", "0.0  ", "0.0  ", "400"));
    // Figure 7 belongs to none of the radio buttons, so the one checked before the load must be
    // released with no other taking its place.
    for (RadioButton* radio : test::Parts(form).RadioButtons()) EXPECT_FALSE(radio->isChecked());
    ExpectPenFrames(9); // none framed in black and blue
    EXPECT_EQ(test::SettingsOf(form).PaletteIndex, 4);
    EXPECT_EQ(test::Parts(form).VornArrayBtn1->BtnStatus(4), stDown);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    // The figure is painted all the same, with 400 steps. The odd figure and pen numbers are no
    // reason to refuse it.
    EXPECT_EQ(renderer->StampsMade(), 401u);
}

// `applied` and `reported` are separate because a file can be neither: one that can be read but
// has the wrong signature is passed over without a message.
struct FileCase {
    const char* name;
    std::optional<QByteArray> content; // none: the file does not exist
    bool applied;
    bool reported;
};

// Differs from the start-up record in figure, pen, step count and a, so that an applied load can
// be told from one that did nothing.
Cells OtherCells()
{
    Cells cells = StartUpCells();
    cells[5] = 3;
    cells[6] = 2;
    cells[10] = 150;
    cells[12] = std::bit_cast<uint32_t>(4.0f);
    return cells;
}

// Takes the cells by value, so the caller's record stays as it was and the cases can share one.
QByteArray WithChange(Cells cells, std::size_t cell, uint32_t value)
{
    cells[cell] = value;
    return RecordBytes(cells);
}

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class LoadFile : public MainWindowTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LoadFile, AppliesOnlyAGoodRecordAndReportsOnlyFileErrors)
{
    const FileCase& c = GetParam();
    // A case without content writes nothing, and the path then names no file. An empty QByteArray
    // is different: it makes a file of 0 bytes.
    if (c.content) WriteFile(Path("case.q3d"), *c.content);
    const DrawingSettings before = test::SettingsOf(form);
    const auto texts = Texts();

    Load(Path("case.q3d"));
    EXPECT_EQ(errors.size(), c.reported ? 1u : 0u);
    // The two branches are exact opposites down to the frames and the stamps, so a load that
    // applies only part of a record fails in either. 151 stamps are one paint with the file's 150
    // steps.
    if (c.applied) {
        EXPECT_EQ(test::SettingsOf(form).FigureType, 3);
        EXPECT_EQ(test::SettingsOf(form).PenShape, 2);
        EXPECT_EQ(test::SettingsOf(form).StepCount, 150);
        EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 4.0f);
        EXPECT_TRUE(test::Parts(form).RadioButton3->isChecked());
        ExpectPenFrames(2);
        EXPECT_EQ(renderer->StampsMade(), 151u) << "repainted";
        EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    } else {
        EXPECT_EQ(test::SettingsOf(form), before);
        EXPECT_EQ(Texts(), texts);
        EXPECT_TRUE(test::Parts(form).radiobutton1->isChecked());
        ExpectPenFrames(1);
        EXPECT_EQ(renderer->StampsMade(), 0u) << "not repainted";
        EXPECT_EQ(test::Parts(form).msglabel->text(), "");
    }
}

// The limits of a good record: 64 bytes are needed and 63 are too few, 36 bytes behind them do no
// harm, and only the low byte of a signature cell counts, as 0xABCD0073 ends in 0x73, an 's'. The
// case of that letter matters.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFile,
    ::testing::Values(FileCase{"Good", RecordBytes(OtherCells()), true, false},
                      FileCase{"LongerThanARecord", RecordBytes(OtherCells()) + QByteArray(36, 'x'), true, false},
                      FileCase{"UpperBitsAboveTheSignature", WithChange(OtherCells(), 0, 0xABCD0073), true, false},
                      FileCase{"UpperCaseSignature", WithChange(OtherCells(), 0, 'S'), false, false},
                      FileCase{"OneByteShort", RecordBytes(OtherCells()).left(63), false, true},
                      FileCase{"Empty", QByteArray(), false, true},
                      FileCase{"Missing", std::nullopt, false, true}),
    CaseName<FileCase>);

// Typing the name of a file that does not exist into the real open dialog:
// the dialog takes the name, and the file layer's error reaches the error
// handler. Should Qt's dialog refuse the name with a box of its own instead,
// both are closed so that the test fails rather than hangs.
TEST_F(MainWindowTest, OpenDialogTakesANameThatDoesNotExistAndTheOpenFails)
{
    // An empty chooser takes the replacement away, so the window opens the real dialog.
    SetFileChooser({});
    const DrawingSettings before = test::SettingsOf(form);
    QStringList refusals;
    bool typed = false;
    // The click on the open button returns only when the dialog closes. This function is therefore
    // queued first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Queued before Return is pressed, because a refusal box would keep that key press from
        // returning. After 200 ms it acts only if a message box is open; else the dialog has
        // closed and `dialog` is not used.
        QTimer::singleShot(200, [&refusals, dialog] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refusals.push_back(box->text());
                box->reject();
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        // Typed without a suffix; the message checked below names "missing.q3d", so the dialog
        // must have added it.
        name->setText(Path("missing"));
        QTest::keyClick(name, Qt::Key_Return);
        typed = true;
    });
    Click(test::Parts(form).openBtn);

    // An ASSERT inside the queued function leaves only that function. This one makes sure that it
    // ran to its end, or the checks below would judge a dialog nobody filled in.
    ASSERT_TRUE(typed);
    EXPECT_THAT(refusals, IsEmpty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr("missing.q3d"));
    EXPECT_EQ(test::SettingsOf(form), before);
    EXPECT_EQ(renderer->StampsMade(), 0u);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "");
}

TEST_F(MainWindowTest, APipeChosenToLoadIsRefusedAtOnce)
{
    const QString pipe = Path("pipe.q3d");
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. A load that simply opened the file would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const DrawingSettings before = test::SettingsOf(form);

    ::alarm(10); // a load that waits for a writer ends the test here
    // SIGALRM ends the whole process by default, not just this test. The alarm is taken back right
    // after the load so that it cannot strike in a later one.
    Load(pipe);
    ::alarm(0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr("it is a pipe"));
    EXPECT_EQ(test::SettingsOf(form), before);
    EXPECT_EQ(renderer->StampsMade(), 0u) << "not repainted";
}

// A toolbar image and the dialog it must open. The image is a pointer to a member, as the cases
// exist before the window does.
struct DialogCase {
    const char* name;
    PictureWidget* WindowParts::*image;
    std::vector<std::array<const char*, 3>> types; // description, pattern, suffix; the first is chosen at first
    bool save;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class Dialogs : public MainWindowTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(Dialogs, AskForTheirFileTypeDropTheHoverFrameAndCancelQuietly)
{
    const DialogCase& c = GetParam();
    PictureWidget* image = test::Parts(form).*c.image;
    // A figure is painted first, so that a dialog that disturbs the picture or paints again is
    // noticed.
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).paintBtn);
    const auto painted = renderer->FigureBitmap().Words();
    const DrawingSettings before = test::SettingsOf(form);
    const uint64_t stamps = renderer->StampsMade();
    QTest::mouseMove(image, QPoint(3, 3));
    ASSERT_NE(test::HoverToolOf(form), 0);

    // An empty choice is what cancelling the dialog gives.
    nextChoice.reset();
    Click(image);
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].Types.size(), c.types.size());
    for (std::size_t i = 0; i < c.types.size(); ++i) {
        EXPECT_EQ(requests[0].Types[i].Description, c.types[i][0]);
        EXPECT_EQ(requests[0].Types[i].Pattern, c.types[i][1]);
        EXPECT_EQ(requests[0].Types[i].Suffix, c.types[i][2]);
    }
    EXPECT_EQ(requests[0].Save, c.save);
    EXPECT_EQ(requests[0].StartFile, "");
    // The dialog takes the mouse away from the toolbar, so the frame must go although no mouse
    // move has reached the window.
    EXPECT_EQ(test::HoverToolOf(form), 0);
    ExpectToolFrames(0);
    EXPECT_EQ(test::SettingsOf(form), before);
    EXPECT_EQ(renderer->StampsMade(), stamps);
    EXPECT_EQ(renderer->FigureBitmap().Words(), painted);
    EXPECT_THAT(errors, IsEmpty());
    // A cancelled save must not leave even an empty file behind.
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::Files), IsEmpty());

    // The next time the dialog starts from the file chosen in it.
    const QString chosen = Path("chosen.any");
    // To be opened, the file has to exist and hold a record; for the save dialogs the name alone
    // will do.
    if (!c.save) WriteFile(chosen, RecordBytes(StartUpCells()));
    nextChoice = chosen;
    Click(image);
    // The third request is again cancelled: only its StartFile is of interest. The second still
    // has an empty one, since the first dialog was cancelled and a cancelled choice is not
    // remembered.
    nextChoice.reset();
    Click(image);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].StartFile, "");
    EXPECT_EQ(requests[2].StartFile, chosen);
}

// The order of the types counts, as the first is the one chosen at first. The pictures of the open
// dialog have three patterns and so no single suffix to add.
INSTANTIATE_TEST_SUITE_P(
    Toolbar, Dialogs,
    ::testing::Values(DialogCase{"OpenSettings", &WindowParts::openBtn,
                                 {{"sinevane", "*.q3d", "q3d"}, {"pictures", "*.png *.webp *.svg", ""}}, false},
                      DialogCase{"SaveSettings", &WindowParts::saveBtn, {{"sinevane", "*.q3d", "q3d"}}, true},
                      DialogCase{"SaveImage", &WindowParts::saveImageBtn,
                                 {{"bitmap", "*.bmp", "bmp"},
                                  {"PNG image", "*.png", "png"},
                                  {"WebP image", "*.webp", "webp"},
                                  {"GIF image", "*.gif", "gif"},
                                  {"SVG drawing", "*.svg", "svg"},
                                  {"STL mesh", "*.stl", "stl"},
                                  {"OBJ mesh", "*.obj", "obj"}},
                                 true}),
    CaseName<DialogCase>);

// A name need not be UTF-8. One with bytes of no character is loaded (named
// as on the command line, chosen in the open dialog, dropped) and saved
// (settings and image) under exactly its own bytes, and a message shows it
// with those bytes escaped.
TEST_F(MainWindowTest, FileNamesKeepTheirBytes)
{
    // Names are put together as bytes here. Joined as text, the byte that is no character could be
    // replaced before it reached the file system.
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    // Writes a settings file under exactly these bytes. Each way of loading gets its own value of
    // a, so the check after it shows that this very file was read.
    const auto stored = [&](const std::string& name, float a) {
        DrawingSettings s;
        s.Coefficients = {a, 5.0f, 7.0f, 0.0f};
        SaveSettingsFile(folder + "/" + name, s);
        return FileName(folder + "/" + name);
    };

    // The dot behind \xFF ends the escape. A name going on with a hex digit would have to be split
    // in two literals, or the digit would become part of the escape.
    RunHandler([&] { form->OpenSettingsFile(stored("named\xFF.q3d", 1.0f), TForm1::ForeignFile::Report); });
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 1.0f);

    nextChoice = stored("chosen\xFE.q3d", 2.0f);
    Click(test::Parts(form).openBtn);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 2.0f);

    const FileName dropped = stored("dropped\xFD.q3d", 3.0f);
    QMimeData data;
    // Percent encoding turns the byte FD into "%FD" and leaves the slashes, as a file manager
    // would send it. Each address in such a list ends in a carriage return and a line feed.
    data.setData("text/uri-list", "file://" + QByteArray::fromStdString(dropped.Bytes()).toPercentEncoding("/") + "\r\n");
    DropOnDrawing(data);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 3.0f);
    EXPECT_THAT(errors, IsEmpty());

    const std::string settings = folder + "/saved\xFC.q3d";
    nextChoice = FileName(settings);
    Click(test::Parts(form).saveBtn);
    // Read back under the bytes of the name, so a save under a changed name fails as a missing
    // file.
    EXPECT_EQ(LoadSettingsFile(settings), MakeSettingsRecord(test::SettingsOf(form)));
    const std::string image = folder + "/figure\xFB.bmp";
    nextChoice = FileName(image);
    Click(test::Parts(form).saveImageBtn);
    // Asked of the system directly, with the name as bytes and no conversion through QString on
    // the way.
    struct stat st {};
    EXPECT_EQ(::stat(image.c_str(), &st), 0) << "the image under its own name";
    EXPECT_THAT(errors, IsEmpty());

    RunHandler([&] { form->OpenSettingsFile(FileName(folder + "/gone\xFA.q3d"), TForm1::ForeignFile::Report); });
    ASSERT_EQ(errors.size(), 1u);
    // The doubled backslash means that the message shows the byte as the four characters \xFA,
    // readable where the byte itself would not be.
    EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr("/gone\\xFA.q3d\": No such file or directory"));
}

// A file's extension block is written back by the next save, values the
// window does not know included. A damaged one is named in a message once the
// record is loaded and painted, and is not saved.
TEST_F(MainWindowTest, TheExtensionBlockOfAFileLoadedIsSavedAgain)
{
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    DrawingSettings s;
    s.FigureType = 3;
    s.Coefficients = {4.0f, 5.0f, 7.0f, 0.5f};
    SettingsExtension extension;
    // A value under a number the window has no use for, next to one under number 1: both have to
    // come through a load and a save unchanged.
    extension.SetText(0xFEED, "a newer window's setting");
    extension.SetFloat(1, 30.0f);
    const std::string newer = folder + "/newer.q3d";
    SaveSettingsFile(newer, s, extension);

    nextChoice = FileName(newer);
    Click(test::Parts(form).openBtn);
    EXPECT_EQ(test::SettingsOf(form).FigureType, 3);
    const std::string again = folder + "/again.q3d";
    nextChoice = FileName(again);
    Click(test::Parts(form).saveBtn);
    // The whole files are compared byte by byte, so the record, the unknown value and the order
    // within the block must all be the same.
    EXPECT_EQ(test::ReadAll(again), test::ReadAll(newer));
    EXPECT_THAT(errors, IsEmpty());

    // Without its last byte the block ends too early, while the record in front of it is still
    // whole.
    std::vector<std::byte> cut = test::ReadAll(newer);
    cut.pop_back();
    s.FigureType = 2;
    const auto record = ToBytes(MakeSettingsRecord(s));
    // Puts a record with figure 2 over the first bytes. The window still has figure 3 from the
    // file before, so the check below can tell whether this record was loaded.
    std::copy(record.begin(), record.end(), cut.begin());
    const std::string damaged = folder + "/damaged.q3d";
    {
        // The braces close the stream, which writes out what it still holds, before the window
        // reads the file.
        std::ofstream out(damaged, std::ios::binary);
        out.write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
    }
    QMimeData data;
    data.setData("text/uri-list", "file://" + QByteArray::fromStdString(damaged).toPercentEncoding("/") + "\r\n");
    DropOnDrawing(data);
    EXPECT_EQ(test::SettingsOf(form).FigureType, 2) << "the record is loaded";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(),
                ::testing::StartsWith("\"" + damaged + "\": the extra settings after its first 64 bytes are not used: "
                                      "the file ends after"));
    nextChoice = FileName(again);
    Click(test::Parts(form).saveBtn);
    // The same name as the first save, now with the bare record: the damaged block was dropped,
    // the one kept from the earlier file did not come back, and nothing of the longer old file is
    // left behind.
    EXPECT_EQ(test::ReadAll(again), std::vector<std::byte>(record.begin(), record.end()));
}

TEST_F(MainWindowTest, SavedImageIsTheBitmapOfTheRenderSurface)
{
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).paintBtn);
    nextChoice = Path("figure.bmp");
    Click(test::Parts(form).saveImageBtn);
    EXPECT_THAT(errors, IsEmpty());

    const QByteArray bytes = ReadFile(Path("figure.bmp"));
    // Encoded here from the renderer's surface, so the test fixes what is saved and leaves the
    // format itself to the encoder.
    const std::vector<std::byte> expected = EncodeImage(ImageFormat::Bmp, SurfaceView(renderer->FigureBitmap()));
    // ASSERT, because memcmp below reads as many bytes as `expected` has from the file's contents
    // too.
    ASSERT_EQ(std::size_t(bytes.size()), expected.size());
    EXPECT_EQ(std::memcmp(bytes.constData(), expected.data(), expected.size()), 0);
}

// The real save dialog as a user fills it in: a size typed into its box, the
// transparent background switched on, a name typed and Return. The next time
// it shows the values chosen last.
TEST_F(MainWindowTest, SaveImageDialogTakesASizeAndATransparentBackground)
{
    SetFileChooser({});
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).paintBtn);

    // One visit to the dialog: what it should show on opening, and what is then entered.
    struct Fill {
        const char* name;
        const char* size;  // typed over the old value
        bool switchOver;   // click the transparency box
        int shownSize;     // what the box shows when the dialog opens
        bool shownTransparent;
    };
    // Queues the filling-in and then clicks, which opens the dialog and waits until it is closed.
    // The queued function can use the locals by reference because the click does not return before
    // the dialog has ended.
    const auto fillIn = [this](const Fill& fill) {
        bool filled = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* size = dialog->findChild<QSpinBox*>();
            QCheckBox* transparent = nullptr;
            for (auto* box : dialog->findChildren<QCheckBox*>()) {
                if (box->text() == "transparent background") transparent = box;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The dialog must be closed before the function gives up, or the click that opened it
            // would wait for ever and the test would hang instead of failing.
            if (!size || !transparent || !name) {
                static_cast<QDialog*>(dialog)->reject();
                FAIL() << "the dialog lacks its size, its transparency or its name";
            }
            EXPECT_EQ(size->value(), fill.shownSize);
            EXPECT_EQ(transparent->isChecked(), fill.shownTransparent);
            // Selects the old number, so that the keys that follow replace it and are not added to
            // it.
            QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(size, fill.size);
            // Clicked near its left edge, where the indicator is. A check box stretched wider than
            // its text does not react to a click in the empty part, where its middle could lie.
            if (fill.switchOver) QTest::mouseClick(transparent, Qt::LeftButton, {}, QPoint(4, transparent->height() / 2));
            name->setText(Path(fill.name));
            QTest::keyClick(name, Qt::Key_Return);
            filled = true;
        });
        Click(test::Parts(form).saveImageBtn);
        EXPECT_TRUE(filled);
    };

    // The first visit shows the defaults, 800 and opaque. The click on the transparency box
    // switches it on.
    fillIn({"clear.png", "1600", true, 800, false});
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(test::Parts(form).SaveDialog2.Setting(TForm1::ImageSizeSetting), 1600);
    EXPECT_EQ(test::Parts(form).SaveDialog2.Setting(TForm1::TransparentSetting), 1);
    const QImage png(Path("clear.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(1600, 1600));
    EXPECT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << "the background";
    // The corner alone would also pass for a picture that is transparent all over; the centre
    // shows that the drawing is opaque.
    EXPECT_EQ(qAlpha(png.pixel(png.width() / 2, png.height() / 2)), 255) << "the grid's centre";

    // The second visit shows what the first one left, 1600 and transparent, and the click now
    // switches transparency off. At 800 and opaque the saved file must equal the plain bitmap of
    // the surface.
    fillIn({"opaque.bmp", "800", true, 1600, true});
    EXPECT_THAT(errors, IsEmpty());
    const QByteArray bytes = ReadFile(Path("opaque.bmp"));
    const std::vector<std::byte> expected = EncodeImage(ImageFormat::Bmp, SurfaceView(renderer->FigureBitmap()));
    ASSERT_EQ(std::size_t(bytes.size()), expected.size());
    EXPECT_EQ(std::memcmp(bytes.constData(), expected.data(), expected.size()), 0);
}

// A bitmap has no transparency: asking for both is refused and writes nothing.
TEST_F(MainWindowTest, ATransparentBitmapIsRefused)
{
    Click(test::Parts(form).paintBtn);
    // Stands in for a user who switches the box on: the chooser gets the request by reference, and
    // the window reads the changed setting from it after the choice.
    SetFileChooser([this](FileRequest& request) -> std::optional<QString> {
        request.Settings[TForm1::TransparentSetting].Value = 1;
        return Path("figure.bmp");
    });
    Click(test::Parts(form).saveImageBtn);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr("has no transparency"));
    // The refusal has to come before the file is created, or an empty or half-written one would
    // stay behind.
    EXPECT_FALSE(QFileInfo::exists(Path("figure.bmp")));
}

TEST_F(MainWindowTest, FailedSavesAreReportedAndChangeNothing)
{
    const DrawingSettings before = test::SettingsOf(form);
    // The folder is missing, so the file cannot be created. Image and settings are tried one after
    // the other because they are saved by different handlers.
    nextChoice = Path("no-such-folder/figure.bmp");
    Click(test::Parts(form).saveImageBtn);
    nextChoice = Path("no-such-folder/settings.q3d");
    Click(test::Parts(form).saveBtn);
    EXPECT_EQ(errors.size(), 2u);
    for (const QString& e : errors) EXPECT_THAT(e.toStdString(), Not(IsEmpty()));
    EXPECT_EQ(test::SettingsOf(form), before);
    // A save must not create the folder to make its file fit.
    EXPECT_FALSE(QFileInfo::exists(Path("no-such-folder")));
}

TEST_F(MainWindowTest, HelpOpensTheShippedPageAndDropsTheHoverFrame)
{
    QTest::mouseMove(test::Parts(form).helpBtn, QPoint(4, 4));
    // Makes sure the frame was there, so that its absence after the click means something.
    ASSERT_EQ(test::HoverToolOf(form), 4);
    Click(test::Parts(form).helpBtn);
    EXPECT_EQ(test::HoverToolOf(form), 0);
    ExpectToolFrames(0);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].scheme(), "file");
    EXPECT_THAT(urls[0].path().toStdString(), EndsWith("help/index.html"));
    // Looks for the file on the disk, so an address that is well formed but leads to no page
    // fails.
    EXPECT_TRUE(QFileInfo(urls[0].toLocalFile()).isFile()) << urls[0].toString().toStdString();
}

// The build sets no home page for the tests: the logo opens the help page's
// About section, which the shipped page has.
TEST_F(MainWindowTest, LogoOpensTheHomePageAndLeavesTheHoverFrame)
{
    QTest::mouseMove(test::Parts(form).openBtn, QPoint(4, 4));
    ASSERT_EQ(test::HoverToolOf(form), 1);
    Click(test::Parts(form).vorndataBtn);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(test::IsLogoAddress(urls[0])) << urls[0].toString().toStdString();
    if (!*HomePageAddress) {
        // toLocalFile leaves out the part of the address after '#', so the page itself is read and
        // searched for the section.
        EXPECT_THAT(ReadFile(urls[0].toLocalFile()).toStdString(), ::testing::HasSubstr("<section id=\"about\">"));
    }
    // Unlike the help image, the logo is not one of the four framed images, and its click leaves
    // the frame at image 1, where the mouse last put it.
    EXPECT_EQ(test::HoverToolOf(form), 1);
    ExpectToolFrames(1);
    // Only a left click opens it.
    Click(test::Parts(form).vorndataBtn, Qt::RightButton);
    EXPECT_EQ(urls.size(), 1u);
}

} // namespace
} // namespace sinevane
