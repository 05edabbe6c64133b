/*
 * Checks what a Canvas draws by reading its pixels back and comparing them, as sets of coordinates
 * or as whole images, with shapes worked out in the tests. The usual path is to fill a small
 * canvas with Paper, set the pen or brush, draw, and then read through Pixel or PixelsOf. Change
 * reports are caught through the OnChange callback, which has to be set before the drawing it
 * should hear of. The last part draws at scale 2, where calls still count layout pixels while the
 * image underneath holds device pixels.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <queue>
#include <set>
#include <utility>
#include <vector>

namespace sinevane {
namespace {

// Background, pen and brush colour. They must differ, or PixelsOf could not tell outline, filling
// and untouched paper apart.
const QColor Paper(255, 255, 255);
const QColor Ink(200, 0, 0);
const QColor Fill(0, 0, 200);

using PixelSet = std::set<std::pair<int, int>>;

// Matches the colour exactly, so a blended pixel would land in none of the sets and make a
// comparison fail. Coordinates are pairs of x and y in layout pixels.
PixelSet PixelsOf(const Canvas& c, const QColor& colour)
{
    PixelSet out;
    for (int y = 0; y < c.Size().height(); ++y)
        for (int x = 0; x < c.Size().width(); ++x)
            if (c.Pixel(x, y) == colour)
                out.insert({x, y});
    return out;
}

// The order is the reverse of QRgb's: in 0x804020 the low byte 0x20 is red, 0x40 is green and the
// high 0x80 is blue.
TEST(ColorRef, RedIsTheLowestByte)
{
    EXPECT_EQ(FromColorRef(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(FromColorRef(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(FromColorRef(0x804020), QColor(0x20, 0x40, 0x80));
    EXPECT_EQ(FromColorRef(0xC0C0C0), QColor(192, 192, 192));
}

TEST(Canvas, NewImageIsFilledAndRgb32)
{
    Canvas c(QSize(7, 5), Paper);
    EXPECT_EQ(c.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(c.Size(), QSize(7, 5));
    EXPECT_EQ(PixelsOf(c, Paper).size(), 35u);
    // Column 7 is one past the last of 7. Outside the image Pixel answers with an invalid colour,
    // so it can be asked about any place.
    EXPECT_FALSE(c.Pixel(7, 0).isValid());
    EXPECT_FALSE(c.Pixel(0, -1).isValid());
}

TEST(Canvas, FillRectExcludesRightAndBottom)
{
    Canvas c(QSize(10, 10), Paper);
    c.SetBrushColor(Fill);
    c.FillRect(2, 3, 5, 7);
    // Right and bottom are edges, not last pixels: columns 2 to 4 and rows 3 to 6, 12 pixels in
    // all.
    PixelSet expected;
    for (int y = 3; y < 7; ++y)
        for (int x = 2; x < 5; ++x)
            expected.insert({x, y});
    EXPECT_EQ(PixelsOf(c, Fill), expected);
}

TEST(Canvas, EmptyOrInvertedFillDrawsNothing)
{
    Canvas c(QSize(10, 10), Paper);
    int reports = 0;
    c.OnChange = [&](const QRect&) { ++reports; };
    c.SetBrushColor(Fill);
    c.FillRect(4, 4, 4, 8);
    c.FillRect(4, 4, 8, 4);
    // Right lies left of left and bottom above top. The edges are not swapped into order; such a
    // rectangle counts as empty.
    c.FillRect(6, 6, 2, 2);
    c.FillRect(20, 20, 30, 30); // wholly outside
    EXPECT_TRUE(PixelsOf(c, Fill).empty());
    EXPECT_EQ(reports, 0);
}

struct LineCase {
    QPoint from, to;
};

// GoogleTest finds this by the argument's namespace and uses it to print a failing case, which
// would otherwise appear as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "(" << c.from.x() << "," << c.from.y() << ")->(" << c.to.x() << "," << c.to.y() << ")";
}

class CanvasLine : public ::testing::TestWithParam<LineCase> {};

// Every direction: the start is drawn, the end is not, there is exactly one
// pixel per step of the longer axis, and each lies within half a pixel of
// the ideal line along the shorter axis.
TEST_P(CanvasLine, CoversStartStopsShortOfEnd)
{
    const LineCase lc = GetParam();
    Canvas c(QSize(40, 40), Paper);
    c.SetPenColor(Ink);
    c.MoveTo(lc.from.x(), lc.from.y());
    c.LineTo(lc.to.x(), lc.to.y());
    // The pen moves on to the end though that pixel is left undrawn. The next LineTo starts by
    // drawing it, so joined lines have neither a gap nor a pixel drawn twice.
    EXPECT_EQ(c.PenPos(), lc.to);

    const PixelSet drawn = PixelsOf(c, Ink);
    const int dx = lc.to.x() - lc.from.x(), dy = lc.to.y() - lc.from.y();
    // From (20,20) to (33,24) the steps are 13 across and 4 down, so 13 pixels are expected.
    EXPECT_EQ(int(drawn.size()), std::max(std::abs(dx), std::abs(dy)));
    EXPECT_TRUE(drawn.count({lc.from.x(), lc.from.y()}));
    EXPECT_FALSE(drawn.count({lc.to.x(), lc.to.y()}));
    for (const auto& [x, y] : drawn) {
        // The longer axis is the divisor and is not zero, since no case starts where it ends. On
        // the line from (20,20) to (33,24), x = 23 gives an ideal y of 20 + 4 * 3 / 13, about
        // 20.92, so only 21 is near enough.
        if (std::abs(dx) >= std::abs(dy)) {
            const double ideal = lc.from.y() + double(dy) * (x - lc.from.x()) / dx;
            EXPECT_LE(std::abs(y - ideal), 0.5) << x << "," << y;
        } else {
            const double ideal = lc.from.x() + double(dx) * (y - lc.from.y()) / dy;
            EXPECT_LE(std::abs(x - ideal), 0.5) << x << "," << y;
        }
    }
}

// Both ways along each axis, diagonals, shallow and steep slopes, and a single step. All the
// points fit the 40 x 40 canvas, as clipping would lower the pixel count.
INSTANTIATE_TEST_SUITE_P(Directions, CanvasLine,
                         ::testing::Values(LineCase{{5, 5}, {15, 5}}, LineCase{{15, 5}, {5, 5}},
                                           LineCase{{5, 5}, {5, 15}}, LineCase{{5, 15}, {5, 5}},
                                           LineCase{{5, 5}, {15, 15}}, LineCase{{15, 15}, {5, 5}},
                                           LineCase{{5, 15}, {15, 5}}, LineCase{{20, 20}, {33, 24}},
                                           LineCase{{20, 20}, {7, 38}}, LineCase{{20, 20}, {1, 17}},
                                           LineCase{{20, 20}, {21, 20}}));

TEST(Canvas, AxisAndDiagonalLinesArePixelExact)
{
    Canvas c(QSize(12, 12), Paper);
    c.SetPenColor(Ink);
    c.MoveTo(1, 1);
    c.LineTo(5, 1);
    EXPECT_EQ(PixelsOf(c, Ink), (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));

    Canvas d(QSize(12, 12), Paper);
    d.SetPenColor(Ink);
    d.MoveTo(8, 2);
    d.LineTo(4, 6);
    EXPECT_EQ(PixelsOf(d, Ink), (PixelSet{{8, 2}, {7, 3}, {6, 4}, {5, 5}}));
}

// With the end left out, a line of no length has no pixels at all, not even a dot at the pen's
// place.
TEST(Canvas, LineToSamePointDrawsNothing)
{
    Canvas c(QSize(5, 5), Paper);
    c.SetPenColor(Ink);
    c.MoveTo(2, 2);
    c.LineTo(2, 2);
    EXPECT_TRUE(PixelsOf(c, Ink).empty());
}

TEST(Canvas, WidePenLineIsASquareRun)
{
    Canvas c(QSize(12, 12), Paper);
    c.SetPenColor(Ink);
    c.SetPenWidth(2);
    c.MoveTo(3, 5);
    c.LineTo(7, 5);
    // A pen of 2 stamps a 2 x 2 square that reaches right and down from each pixel of the line, so
    // the stamps at x = 3 to 6 cover columns 3 to 7 and rows 5 and 6.
    PixelSet expected;
    for (int x = 3; x < 8; ++x)
        for (int y = 5; y < 7; ++y)
            expected.insert({x, y});
    // The last stamp at x = 6 reaches x = 7.
    EXPECT_EQ(PixelsOf(c, Ink), expected);
}

TEST(Canvas, SetPixelAndReadBack)
{
    Canvas c(QSize(4, 4), Paper);
    c.SetPixel(3, 0, Ink);
    c.SetPixel(4, 0, Ink); // outside: ignored
    EXPECT_EQ(c.Pixel(3, 0), Ink);
    EXPECT_EQ(PixelsOf(c, Ink).size(), 1u);
}

TEST(Canvas, DrawImageCopiesAndClips)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, qRgb(10 * x, 20 * y, 7));
    Canvas c(QSize(4, 4), Paper);
    // The picture would cover columns 2 to 4 and rows 1 and 2; column 4 lies outside the canvas
    // and is cut off. Canvas pixel (3,2) shows the picture's (1,1), hence 10, 20, 7.
    c.DrawImage(2, 1, picture);
    EXPECT_EQ(c.Pixel(2, 1), QColor(0, 0, 7));
    EXPECT_EQ(c.Pixel(3, 2), QColor(10, 20, 7));
    EXPECT_EQ(c.Pixel(1, 1), Paper);
    EXPECT_EQ(c.Pixel(2, 3), Paper);

    // A surface word with a zero top byte still reads back as that colour.
    QImage raw(1, 1, QImage::Format_RGB32);
    // Stored straight into the scan line to keep the top byte zero. Taken for an alpha value, that
    // byte would make the pixel transparent.
    reinterpret_cast<QRgb*>(raw.scanLine(0))[0] = 0x00123456;
    c.DrawImage(0, 0, raw);
    EXPECT_EQ(c.Pixel(0, 0), QColor(0x12, 0x34, 0x56));
}

TEST(Canvas, ShowImageSharesAWholeRgb32PictureAndDrawsAnyOther)
{
    std::vector<QRgb> memory(4 * 4, qRgb(1, 2, 3));
    // This constructor neither copies nor owns the memory, which must outlive every image sharing
    // it. The 16 is the bytes in a row, 4 pixels of 4 bytes. Because the memory is passed as
    // const, Qt copies it before the image is written to.
    const QImage view(reinterpret_cast<const uchar*>(memory.data()), 4, 4, 16, QImage::Format_RGB32);
    Canvas c(QSize(4, 4), Paper);
    QRect changed;
    c.OnChange = [&](const QRect& r) { changed = r; };
    c.ShowImage(view);
    // Equal addresses prove the sharing. constBits is needed here, as bits would itself detach the
    // image and make a copy.
    EXPECT_EQ(c.Image().constBits(), view.constBits()) << "no copy";
    EXPECT_EQ(changed, QRect(0, 0, 4, 4));
    // Index 5 is row 1, column 1 of a picture 4 pixels wide.
    memory[5] = qRgb(9, 9, 9); // the owner draws on: the canvas shows it
    EXPECT_EQ(c.Pixel(1, 1), QColor(9, 9, 9));

    // Drawing on the canvas gives it a copy of its own; the owner's memory stays.
    c.SetPenColor(Ink);
    c.MoveTo(0, 0);
    c.LineTo(2, 0);
    EXPECT_EQ(c.Pixel(0, 0), Ink);
    EXPECT_EQ(memory[0], qRgb(1, 2, 3));

    // Another size or format is drawn at (0, 0), a copy.
    Canvas d(QSize(4, 4), Paper);
    QImage filled(2, 2, QImage::Format_ARGB32);
    filled.fill(qRgb(5, 6, 7));
    d.ShowImage(filled);
    EXPECT_NE(d.Image().constBits(), filled.constBits());
    EXPECT_EQ(d.Pixel(1, 1), QColor(5, 6, 7));
    EXPECT_EQ(d.Pixel(2, 2), Paper);
}

// The drawing calls take left, top, right and bottom edges, while the expected QRect is given as
// x, y, width and height.
struct ChangeCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    QRect expected;
};

TEST(Canvas, ReportsTheChangedRectangle)
{
    QImage five(5, 5, QImage::Format_RGB32);
    five.fill(Qt::black);
    // Reports are clipped to the 20 x 20 canvas: the fill from (-3,8) to (4,30) leaves columns 0
    // to 3 and rows 8 to 19, so 4 x 12. The line from (6,6) to (2,3) stops short of its end, so
    // column 2 and row 3 are not part of its report.
    const std::vector<ChangeCase> cases = {
        {"fill", [](Canvas& c) { c.FillRect(2, 3, 5, 7); }, QRect(2, 3, 3, 4)},
        {"fill clipped", [](Canvas& c) { c.FillRect(-3, 8, 4, 30); }, QRect(0, 8, 4, 12)},
        {"line right", [](Canvas& c) { c.MoveTo(1, 1); c.LineTo(5, 1); }, QRect(1, 1, 4, 1)},
        {"line up-left", [](Canvas& c) { c.MoveTo(6, 6); c.LineTo(2, 3); }, QRect(3, 4, 4, 3)},
        {"round rect", [](Canvas& c) { c.RoundRect(1, 1, 6, 5, 2, 2); }, QRect(1, 1, 5, 4)},
        {"pixel", [](Canvas& c) { c.SetPixel(3, 4, Qt::red); }, QRect(3, 4, 1, 1)},
        {"image clipped", [&](Canvas& c) { c.DrawImage(-2, -1, five); }, QRect(0, 0, 3, 4)},
    };
    for (const ChangeCase& cc : cases) {
        Canvas c(QSize(20, 20), Paper);
        std::vector<QRect> reports;
        c.OnChange = [&](const QRect& r) { reports.push_back(r); };
        cc.draw(c);
        // One report per drawing, even for the rounded rectangle with both filling and outline,
        // and none for MoveTo. The ASSERT guards the access to reports[0].
        ASSERT_EQ(reports.size(), 1u) << cc.name;
        EXPECT_EQ(reports[0], cc.expected) << cc.name;
    }
}

TEST(Canvas, NothingOutsideTheImageIsReported)
{
    Canvas c(QSize(5, 5), Paper);
    int reports = 0;
    c.OnChange = [&](const QRect&) { ++reports; };
    c.SetPixel(-1, 2, Ink);
    c.MoveTo(-5, -5);
    // The line's rows cross the image but its column does not, so clipping has to look at both
    // axes.
    c.LineTo(-5, 10);
    EXPECT_EQ(reports, 0);
}

// ---- rounded rectangle ----------------------------------------------------

struct RoundCase {
    // `corner` is the full width and height of the ellipse that rounds a corner, not its radius,
    // and `pen` is the width of the outline.
    int width, height, corner, pen;
};

void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " corner " << c.corner << " pen " << c.pen;
}

class CanvasRoundRect : public ::testing::TestWithParam<RoundCase> {};

TEST_P(CanvasRoundRect, OutlineEnclosesFillInsideItsRectangle)
{
    const RoundCase rc = GetParam();
    const int left = 3, top = 4, right = left + rc.width, bottom = top + rc.height;
    // The canvas leaves a margin of paper on all four sides, so that drawing past the rectangle
    // would show and the search from outside can go all the way round.
    Canvas c(QSize(right + 3, bottom + 3), Paper);
    c.SetPenColor(Ink);
    c.SetBrushColor(Fill);
    c.SetPenWidth(rc.pen);
    c.RoundRect(left, top, right, bottom, rc.corner, rc.corner);

    // A QRect made of two points includes both, hence the last pixels and not the edges.
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const PixelSet ink = PixelsOf(c, Ink), fill = PixelsOf(c, Fill);
    ASSERT_FALSE(fill.empty());
    for (const auto& [x, y] : ink)
        EXPECT_TRUE(box.contains(x, y)) << x << "," << y;

    // The middles of the four sides carry `pen` pixels of outline.
    const int mx = left + rc.width / 2, my = top + rc.height / 2;
    // The outline grows inward: with a pen of 2 its top side lies in rows `top` and `top + 1`. The
    // two checks after the loop find Fill right behind it, so it is no thicker either.
    for (int i = 0; i < rc.pen; ++i) {
        EXPECT_EQ(c.Pixel(mx, top + i), Ink);
        EXPECT_EQ(c.Pixel(mx, bottom - 1 - i), Ink);
        EXPECT_EQ(c.Pixel(left + i, my), Ink);
        EXPECT_EQ(c.Pixel(right - 1 - i, my), Ink);
    }
    EXPECT_EQ(c.Pixel(mx, top + rc.pen), Fill);
    EXPECT_EQ(c.Pixel(right - 1 - rc.pen, my), Fill);

    // Rounded corners leave the rectangle's corner pixels alone.
    if (rc.corner >= 6) {
        // With a corner of 0 these pixels belong to the outline, so that case is left out; the
        // smallest corner tested here is 10.
        for (const QPoint p : {QPoint(left, top), QPoint(right - 1, top), QPoint(left, bottom - 1),
                               QPoint(right - 1, bottom - 1)})
            EXPECT_EQ(c.Pixel(p.x(), p.y()), Paper) << p.x() << "," << p.y();
    }

    // Mirror symmetry in both axes.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // With left = 3 and right = 24, column 3 mirrors column 23, since right is one past
            // the last column.
            ASSERT_EQ(c.Pixel(x, y), c.Pixel(right - 1 - (x - left), y)) << x << "," << y;
            ASSERT_EQ(c.Pixel(x, y), c.Pixel(x, bottom - 1 - (y - top))) << x << "," << y;
        }

    // Closed: paper reached from outside never touches the fill.
    std::vector<std::vector<bool>> seen(std::size_t(c.Size().width()),
                                        std::vector<bool>(std::size_t(c.Size().height())));
    // A search outward from (0,0), which lies in the margin. It spreads over paper in four
    // directions and stops at ink, so a gap in the outline would lead it to the fill. Pixels are
    // marked as seen when queued, so none is queued twice.
    std::queue<QPoint> todo;
    todo.push(QPoint(0, 0));
    seen[0][0] = true;
    while (!todo.empty()) {
        const QPoint p = todo.front();
        todo.pop();
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + d;
            if (q.x() < 0 || q.y() < 0 || q.x() >= c.Size().width() || q.y() >= c.Size().height())
                continue;
            if (seen[std::size_t(q.x())][std::size_t(q.y())])
                continue;
            const QColor colour = c.Pixel(q.x(), q.y());
            ASSERT_NE(colour, Fill) << "fill reached from outside at " << q.x() << "," << q.y();
            if (colour == Paper) {
                seen[std::size_t(q.x())][std::size_t(q.y())] = true;
                todo.push(q);
            }
        }
    }
}

// A corner of 40 on a 21 x 21 rectangle asks for an ellipse larger than the shape, and 12 x 12
// with a corner of 10 is nearly all corner yet must still hold some fill.
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasRoundRect,
                         ::testing::Values(RoundCase{21, 21, 0, 1}, RoundCase{21, 21, 10, 1},
                                           RoundCase{21, 21, 11, 2}, RoundCase{40, 30, 15, 1},
                                           RoundCase{40, 30, 15, 2}, RoundCase{21, 21, 40, 1},
                                           RoundCase{100, 100, 40, 2}, RoundCase{12, 12, 10, 2}));

TEST(Canvas, RoundRectWithoutCornerIsAFramedFill)
{
    Canvas c(QSize(8, 8), Paper);
    c.SetPenColor(Ink);
    c.SetBrushColor(Fill);
    c.RoundRect(1, 1, 6, 5, 0, 0);
    // Columns 1 to 5 and rows 1 to 4 make 20 pixels: 14 in the one-pixel frame and 6 inside.
    PixelSet ink, fill;
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 6; ++x)
            (x == 1 || x == 5 || y == 1 || y == 4 ? ink : fill).insert({x, y});
    EXPECT_EQ(PixelsOf(c, Ink), ink);
    EXPECT_EQ(PixelsOf(c, Fill), fill);
}

TEST(Canvas, LargerCornerCutsMore)
{
    // The rectangle covers the whole canvas, so the paper still showing is exactly what the four
    // corners cut away.
    auto cut = [](int corner) {
        Canvas c(QSize(30, 30), Paper);
        c.SetPenColor(Ink);
        c.SetBrushColor(Fill);
        c.RoundRect(0, 0, 30, 30, corner, corner);
        return PixelsOf(c, Paper).size();
    };
    EXPECT_EQ(cut(0), 0u);
    EXPECT_LT(cut(10), cut(20));
    EXPECT_LT(cut(20), cut(30));
    EXPECT_EQ(cut(30), cut(50)); // the ellipse is never larger than the rectangle
}

} // namespace
} // namespace sinevane

namespace sinevane {
namespace {

// The device pixels of a canvas as an image of their own, ratio 1.
QImage Devices(const Canvas& c)
{
    // The deep copy leaves the canvas's own image and its ratio alone. With a ratio of 1, sizes
    // and coordinates count device pixels.
    QImage image = c.Image().copy();
    image.setDevicePixelRatio(1);
    return image;
}

// At scale 2 every pixel of the layout is a 2 x 2 square of device pixels:
// the same drawing at scale 1, enlarged, gives the same device pixels.
struct ScaledDrawing {
    // Draw runs on both canvases with the same layout coordinates, so it must not depend on the
    // scale.
    const char* Name;
    std::function<void(Canvas&)> Draw;
};

class ScaledCanvas : public ::testing::TestWithParam<ScaledDrawing> {};

TEST_P(ScaledCanvas, IsTheDrawingAtScaleOneEnlarged)
{
    Canvas one(QSize(24, 20), Paper);
    Canvas two(QSize(24, 20), Paper, 2);
    GetParam().Draw(one);
    GetParam().Draw(two);
    EXPECT_EQ(two.Size(), QSize(24, 20));
    EXPECT_EQ(two.Image().size(), QSize(48, 40));
    EXPECT_EQ(two.Image().devicePixelRatio(), 2);
    // By default `scaled` takes the nearest pixel without blending, so each pixel becomes an exact
    // 2 x 2 square.
    EXPECT_EQ(Devices(two), Devices(one).scaled(48, 40));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(two.Pixel(x, y), one.Pixel(x, y)) << x << "," << y;
}

// Several drawings run over the edge, to show that clipping scales too: the fill starts at column
// -3, one pixel is set at column 24, and the picture at column 21 loses two of its five columns.
// Rounded rectangles are absent because their curves are finer at scale 2 than an enlarged
// drawing.
INSTANTIATE_TEST_SUITE_P(
    Drawings, ScaledCanvas,
    ::testing::Values(
        ScaledDrawing{"Fill",
                      [](Canvas& c) {
                          c.SetBrushColor(Fill);
                          c.FillRect(-3, 2, 7, 30);
                      }},
        ScaledDrawing{"FrameOfLines",
                      [](Canvas& c) {
                          c.SetPenColor(Ink);
                          c.MoveTo(20, 1);
                          c.LineTo(1, 1);
                          c.LineTo(1, 18);
                          c.SetPenColor(Fill);
                          c.LineTo(20, 18);
                          // The frame closes at (20,1), the first line's start. That pixel keeps
                          // Ink, as this last line leaves out its end.
                          c.LineTo(20, 1);
                      }},
        ScaledDrawing{"WideDiagonal",
                      [](Canvas& c) {
                          c.SetPenColor(Ink);
                          c.SetPenWidth(3);
                          c.MoveTo(2, 3);
                          c.LineTo(21, 14);
                      }},
        ScaledDrawing{"Pixels",
                      [](Canvas& c) {
                          c.SetPixel(0, 0, Ink);
                          c.SetPixel(23, 19, Fill);
                          c.SetPixel(24, 5, Ink);
                      }},
        ScaledDrawing{"PictureOfScaleOne",
                      [](Canvas& c) {
                          QImage picture(5, 4, QImage::Format_RGB32);
                          for (int y = 0; y < 4; ++y)
                              for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(40 * x, 50 * y, 7));
                          c.DrawImage(21, 3, picture);
                      }}),
    [](const ::testing::TestParamInfo<ScaledDrawing>& drawing) { return std::string(drawing.param.Name); });

// A rounded rectangle is worked out at device pixels: at scale 2 it is the
// scale-one shape of twice the size, corner and pen.
TEST(CanvasAtScale, RoundRectIsAsFineAsTheDevice)
{
    Canvas two(QSize(30, 20), Paper, 2);
    Canvas big(QSize(60, 40), Paper);
    for (Canvas* c : {&two, &big}) {
        c->SetPenColor(Ink);
        c->SetBrushColor(Fill);
    }
    two.SetPenWidth(2);
    // Doubled, the edges are 6, 4, 54 and 36 and the corner 22 x 18, as drawn on the big canvas.
    // The corner's width and height differ, so mixing them up would show.
    two.RoundRect(3, 2, 27, 18, 11, 9);
    big.SetPenWidth(4);
    big.RoundRect(6, 4, 54, 36, 22, 18);
    EXPECT_EQ(Devices(two), Devices(big));
}

// A picture made for the scale is copied pixel for pixel onto its
// device-independent place; ShowImage takes one of the canvas's device size
// and scale without a copy, and draws any other.
TEST(CanvasAtScale, PicturesOfTheScaleShowPixelForPixel)
{
    Canvas c(QSize(10, 8), Paper, 2);
    QImage picture(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) picture.setPixel(x, y, qRgb(30 * x, 60 * y, 99));
    // The ratio says that these 6 x 4 pixels cover only 3 x 2 of the layout.
    picture.setDevicePixelRatio(2);
    c.DrawImage(1, 2, picture);
    const QImage devices = Devices(c);
    // Layout place (1,2) is device pixel (2,4), so the picture fills device columns 2 to 7 and
    // columns 1 and 8 stay paper.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(devices.pixel(2 + x, 4 + y), picture.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(devices.pixel(1, 4), Paper.rgb());
    EXPECT_EQ(devices.pixel(8, 4), Paper.rgb());

    QImage whole(20, 16, QImage::Format_RGB32);
    whole.fill(Ink);
    whole.setDevicePixelRatio(2);
    c.ShowImage(whole);
    EXPECT_EQ(c.Image().constBits(), whole.constBits());

    // It has as many pixels as the canvas has device pixels, but its ratio of 1 makes it twice the
    // canvas's size in the layout. Matching the pixel size alone is therefore not enough to be
    // shared.
    QImage unscaled(20, 16, QImage::Format_RGB32);
    unscaled.fill(Fill);
    c.ShowImage(unscaled); // 20 x 16 pixels of the layout: only 10 x 8 of them fit
    EXPECT_NE(c.Image().constBits(), unscaled.constBits());
    EXPECT_EQ(c.Image().size(), QSize(20, 16));
    EXPECT_EQ(c.Pixel(9, 7), Fill);
}

} // namespace
} // namespace sinevane
