#include "platform/value_box.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include <vector>

namespace sinevane {
namespace {

// Both stay -1 when no text pixel is found.
struct Ink {
    int first = -1, last = -1; // leftmost and rightmost column with text pixels
};

// Scans only the contents rectangle, so a frame is not taken for text. Widget coordinates index
// the image directly, which needs a device pixel ratio of 1.
Ink InkColumns(ValueBox& box)
{
    const QImage shot = box.grab().toImage();
    const QRect inside = box.contentsRect();
    const QRgb background = box.Color().rgb();
    Ink ink;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if ((shot.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
                if (ink.first < 0)
                    ink.first = x;
                ink.last = x;
                // One differing pixel settles a column, so the scan goes on to the next.
                break;
            }
    return ink;
}

QFont FixedPitch()
{
    QFont font(QStringLiteral("Courier New"));
    // The hint steers Qt to another typewriter face where the named family is absent.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

TEST(ValueBox, TrailingSpacesTakeRoom)
{
    ValueBox box;
    box.setFixedSize(94, 25);
    box.setFont(FixedPitch());
    box.SetColor(QColor(191, 205, 219));
    ASSERT_TRUE(QFontInfo(box.font()).fixedPitch());
    const int advance = QFontMetrics(box.font()).horizontalAdvance(QLatin1Char('0'));

    box.SetText(QStringLiteral("0.0  "));
    const Ink padded = InkColumns(box);
    box.SetText(QStringLiteral("0.125"));
    const Ink full = InkColumns(box);
    // Without ink both values would be -1, and comparing them would prove nothing.
    ASSERT_GE(padded.first, 0);
    ASSERT_GE(full.first, 0);

    // Same length in characters: the first digits and the points line up,
    // and the padded text's ink ends two characters earlier.
    EXPECT_EQ(padded.first, full.first);
    // With an advance of 10 the gap must be 19 to 21 columns; the slack allows for the different
    // shapes of the final 0 and 5.
    EXPECT_NEAR(full.last - padded.last, 2 * advance, 1);
    // Right-aligned: the last character ends near the right edge.
    EXPECT_GE(full.last, box.contentsRect().right() - advance);
}

// Too wide a text loses its padding, then its end, never its front; the
// tooltip holds the whole value while the box cuts it, also after a resize.
TEST(ValueBox, AWideTextKeepsItsFrontAndTheTooltipHoldsTheWholeValue)
{
    ValueBox box;
    box.setFixedSize(94, 25);
    box.setFont(FixedPitch());
    const struct {
        const char* text;
        const char* shown;
        const char* tip;
    } cases[] = {
        {"0.125", "0.125", ""},
        {"1234.5677", "1234.5677", ""},
        {"-12345.5  ", "-12345.5", ""},
        {"-1234.5677", "-1234.56\u2026", "-1234.5677"},
        {"123456792.0  ", "12345679\u2026", "123456792.0"},
        {"-INF", "-INF", ""},
    };
    for (const auto& c : cases) {
        box.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(box.ShownText(), QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(box.toolTip(), QString::fromUtf8(c.tip)) << c.text;
        const Ink ink = InkColumns(box);
        EXPECT_GT(ink.first, box.contentsRect().left()) << c.text << ": nothing is cut at the front";
    }
    box.SetText(QStringLiteral("-1234.5677"));
    box.show(); // a hidden widget gets its resize when shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFixedSize(120, 25);
    EXPECT_EQ(box.ShownText(), "-1234.5677");
    EXPECT_EQ(box.toolTip(), "");
    box.setFixedSize(60, 25);
    EXPECT_EQ(box.toolTip(), "-1234.5677");
}

TEST(ValueBox, PressAndReleaseReportTheButtonAlsoWhenReleasedOutside)
{
    QWidget window;
    window.resize(300, 100);
    auto* box = new ValueBox(&window);
    box->setGeometry(10, 10, 94, 25);
    std::vector<std::pair<bool, Qt::MouseButton>> log; // (down?, button)
    box->OnMouseDown = [&](Qt::MouseButton b, QPoint) { log.push_back({true, b}); };
    box->OnMouseUp = [&](Qt::MouseButton b, QPoint) { log.push_back({false, b}); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(box, Qt::RightButton, {}, QPoint(20, 10));
    // Positions are relative to the box, so this is (210, 70) in the window: outside the 94 x 25
    // box but still within its parent.
    QTest::mouseMove(box, QPoint(200, 60));
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(200, 60)); // outside the box
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));

    const std::vector<std::pair<bool, Qt::MouseButton>> expected = {
        {true, Qt::RightButton}, {false, Qt::RightButton}, {true, Qt::LeftButton}, {false, Qt::LeftButton}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
} // namespace sinevane
