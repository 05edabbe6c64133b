#include "app/artwork/artwork.h"

#include <QConicalGradient>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sinevane {

namespace {

// The window's button face: half-covered edge pixels are blended with it, as
// that is what the pictures stand on.
constexpr QRgb FaceColour = 0xFFD4D0C8;

// Painted in the picture's own pixels; a scale above 1 gives each of them
// scale x scale device pixels, for a high-density screen.
QImage Canvas(int width, int height, int scale)
{
    QImage art(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    art.setDevicePixelRatio(scale);
    art.fill(Qt::transparent);
    return art;
}

int Blend(int premultiplied, int face, int alpha)
{
    return premultiplied + (face * (255 - alpha) + 127) / 255;
}

// Coverage alone decides the outer edge: a pixel at least half covered is kept,
// the rest becomes key. Blending the edge with the key instead would leave a
// pink fringe around the picture on the grey window.
QImage Flatten(const QImage& art)
{
    QImage out(art.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(art.devicePixelRatio());
    for (int y = 0; y < art.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            const QRgb p = in[x];
            const int a = qAlpha(p);
            if (a < 128) {
                line[x] = PictureKeyColour;
                continue;
            }
            QRgb c = qRgb(Blend(qRed(p), qRed(FaceColour), a), Blend(qGreen(p), qGreen(FaceColour), a),
                          Blend(qBlue(p), qBlue(FaceColour), a));
            if (c == PictureKeyColour) c = qRgb(254, 0, 254); // would otherwise be a hole
            line[x] = c;
        }
    }
    return out;
}

// Exact palette: the picture's colours are coarsened, the key excepted, until
// at most 256 remain. A coarsened colour can never become the key, since the
// key's 255s need the low bits that the coarsening clears.
QImage ToIndexed8(const QImage& rgb)
{
    const auto colours = [&](int shift) {
        std::unordered_map<QRgb, int> index;
        std::vector<QRgb> table;
        const uint32_t keep = (0xFFu >> shift) << shift;
        const uint32_t mask = 0xFF000000u | keep << 16 | keep << 8 | keep;
        for (int y = 0; y < rgb.height(); ++y) {
            for (int x = 0; x < rgb.width(); ++x) {
                QRgb c = rgb.pixel(x, y);
                if (c != PictureKeyColour) c &= mask;
                if (index.emplace(c, int(table.size())).second) table.push_back(c);
            }
        }
        return std::pair{index, table};
    };
    int shift = 0;
    auto [index, table] = colours(shift);
    while (table.size() > 256) {
        auto coarser = colours(++shift);
        index = std::move(coarser.first);
        table = std::move(coarser.second);
    }

    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setDevicePixelRatio(rgb.devicePixelRatio());
    out.setColorTable(QList<QRgb>(table.begin(), table.end()));
    const uint32_t keep = (0xFFu >> shift) << shift;
    const uint32_t mask = 0xFF000000u | keep << 16 | keep << 8 | keep;
    for (int y = 0; y < rgb.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            QRgb c = rgb.pixel(x, y);
            if (c != PictureKeyColour) c &= mask;
            line[x] = uchar(index.at(c));
        }
    }
    return out;
}

QPen Line(const QColor& colour, qreal width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A gradient through (position, colour) stops along the line from `from` to `to`.
QLinearGradient Shade(QPointF from, QPointF to, std::initializer_list<std::pair<qreal, QColor>> stops)
{
    QLinearGradient gradient(from, to);
    for (const auto& [at, colour] : stops) gradient.setColorAt(at, colour);
    return gradient;
}

QPainterPath ClosedOutline(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

// The side of a flat cylinder seen from above at an angle: its bottom ellipse
// `height` below the top one centred on `top`, joined to the top's width.
QPainterPath CylinderSide(QPointF top, qreal rx, qreal ry, qreal height)
{
    QPainterPath side;
    side.addEllipse(top + QPointF(0, height), rx, ry);
    QPainterPath band;
    band.addRect(QRectF(top.x() - rx, top.y(), 2 * rx, height));
    return side.united(band);
}

} // namespace

QImage OpenFolderPicture(int scale)
{
    QImage art = Canvas(50, 46, scale);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 1);
    const QColor outline(92, 60, 6);

    p.setPen(Line(outline));
    p.setBrush(Shade({0, 4}, {0, 40}, {{0, QColor(232, 178, 52)}, {1, QColor(178, 116, 14)}}));
    p.drawPath(ClosedOutline({{2.5, 41.5}, {2.5, 7.5}, {4.5, 4.5}, {16.5, 4.5}, {19.5, 8.5}, {39.5, 8.5}, {39.5, 41.5}}));
    p.setPen(QColor(250, 214, 120));
    p.drawLine(QPointF(4, 5.5), QPointF(16, 5.5));

    // A sheet peeking out shows that the folder holds something.
    p.setPen(Line(QColor(112, 112, 112)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 11.5, 26, 20));
    for (int i = 0; i < 3; ++i) p.fillRect(QRect(11, 14 + 2 * i, i == 2 ? 13 : 21, 1), QColor(96, 120, 184));

    p.setPen(Line(outline));
    p.setBrush(Shade({0, 20}, {0, 42}, {{0, QColor(255, 240, 160)}, {1, QColor(240, 186, 48)}}));
    p.drawPath(ClosedOutline({{2.5, 41.5}, {11.5, 20.5}, {47.5, 20.5}, {38.5, 41.5}}));
    p.setPen(QColor(255, 252, 226));
    p.drawLine(QPointF(12.5, 21.5), QPointF(46, 21.5));
    p.end();
    return Flatten(art);
}

QImage SaveSettingsPicture(int scale)
{
    QImage art = Canvas(49, 40, scale);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(44, 46, 56);
    const QPointF centre(22, 24);
    const qreal rx = 20.5, ry = 11, rim = 3.5;

    // The platter's edge, seen from above at an angle.
    p.setPen(Line(outline));
    p.setBrush(Shade({centre.x() - rx, 0}, {centre.x() + rx, 0},
                     {{0, QColor(84, 88, 100)}, {0.35, QColor(170, 174, 186)}, {1, QColor(70, 74, 86)}}));
    p.drawPath(CylinderSide(centre, rx, ry, rim));

    // The top surface: a brushed-metal sheen, drawn as a circle squashed flat.
    p.save();
    p.translate(centre);
    p.scale(1, ry / rx);
    QConicalGradient sheen(0, 0, 30);
    const QColor light(238, 240, 246), dark(140, 144, 158);
    for (int i = 0; i <= 4; ++i) {
        sheen.setColorAt(i / 4.0, light);
        if (i < 4) sheen.setColorAt(i / 4.0 + 0.125, dark);
    }
    QPen rimPen(outline, 1);
    rimPen.setCosmetic(true);
    p.setPen(rimPen);
    p.setBrush(sheen);
    p.drawEllipse(QPointF(0, 0), rx, rx);
    QPen track(QColor(120, 124, 138), 1);
    track.setCosmetic(true);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 12.5, 12.5);
    QRadialGradient hub(-1.5, -1.5, 5);
    hub.setColorAt(0, QColor(230, 232, 240));
    hub.setColorAt(1, QColor(70, 74, 86));
    p.setPen(rimPen);
    p.setBrush(hub);
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.restore();

    // The read arm swings from a post beside the platter.
    const QPointF pivot(42.5, 9.5), head(25.5, 18.5);
    p.setPen(Line(outline));
    p.setBrush(Shade({pivot.x() - 5, 0}, {pivot.x() + 5, 0},
                     {{0, QColor(80, 84, 96)}, {0.4, QColor(190, 194, 206)}, {1, QColor(64, 68, 80)}}));
    p.drawPath(CylinderSide(pivot, 5, 2.5, 4));
    p.setBrush(QColor(206, 210, 220));
    p.drawEllipse(pivot, 5, 2.5);

    const QPointF along = (head - pivot) / std::hypot(head.x() - pivot.x(), head.y() - pivot.y());
    const QPointF across(-along.y(), along.x());
    p.setBrush(Shade(pivot + 2 * across, pivot - 2 * across, {{0, QColor(240, 242, 248)}, {1, QColor(120, 124, 138)}}));
    p.drawPath(ClosedOutline({pivot + 2.5 * across, head + 1.5 * across, head - 1.5 * across, pivot - 2.5 * across}));
    p.save();
    p.translate(head);
    p.rotate(std::atan2(along.y(), along.x()) * 180 / std::numbers::pi);
    p.setBrush(QColor(44, 46, 58));
    p.drawRect(QRectF(-2.5, -2, 5.5, 4));
    p.restore();
    p.setBrush(QColor(96, 100, 112));
    p.drawEllipse(pivot, 2, 1.5);
    p.end();
    return Flatten(art);
}

QImage SaveImagePicture(int scale)
{
    QImage art = Canvas(50, 50, scale);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);

    // A trefoil knot as a tube of shaded balls, projected the way the program
    // draws its figures: z goes left and down.
    struct Dot {
        double Column, Row, Depth;
    };
    std::vector<Dot> dots;
    constexpr int Count = 56;
    for (int i = 0; i < Count; ++i) {
        const double t = 2 * std::numbers::pi * i / Count;
        const double x = (std::cos(t) + 2 * std::cos(2 * t)) / 3;
        const double y = (std::sin(t) - 2 * std::sin(2 * t)) / 3;
        const double z = std::sin(3 * t);
        dots.push_back({25 + 17 * (x - 0.15 * z), 25 + 17 * (y + 0.15 * z), z});
    }
    // Far balls first, so the near ones cover them.
    std::stable_sort(dots.begin(), dots.end(), [](const Dot& a, const Dot& b) { return a.Depth < b.Depth; });
    const double r = 3.5;
    const auto grey = [](int level) { return QColor::fromRgb(std::clamp(level, 0, 255), std::clamp(level, 0, 255),
                                                             std::clamp(level, 0, 255)); };
    p.setPen(Qt::NoPen);
    for (const Dot& d : dots) {
        const int lift = int(std::lround(30 * d.Depth)); // nearer balls are lighter
        QRadialGradient ball(d.Column - 0.35 * r, d.Row - 0.35 * r, 1.3 * r);
        ball.setColorAt(0, grey(240 + lift / 2));
        ball.setColorAt(0.5, grey(150 + lift));
        ball.setColorAt(1, grey(40 + lift / 2));
        p.setBrush(ball);
        p.drawEllipse(QPointF(d.Column, d.Row), r, r);
    }
    p.end();
    return Flatten(art);
}

QImage HelpPicture(int scale)
{
    QImage art = Canvas(65, 40, scale);
    QPainter p(&art);

    // Page, shadow and lines lie on the pixel grid; only the question mark is smoothed.
    p.fillRect(QRect(5, 4, 38, 35), QColor(120, 120, 128));
    p.fillRect(QRect(2, 1, 38, 35), QColor(64, 64, 72));
    p.fillRect(QRect(3, 2, 36, 33), Qt::white);
    p.fillRect(QRect(6, 5, 22, 2), QColor(24, 64, 168));
    const int lengths[] = {30, 27, 30, 20, 29, 24, 14};
    for (int i = 0; i < 7; ++i) p.fillRect(QRect(6, 10 + 3 * i, lengths[i], 1), QColor(120, 128, 148));

    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Liberation Sans");
    font.setBold(true);
    font.setPixelSize(44);
    QPainterPath mark;
    mark.addText(0, 0, font, "?");
    const QRectF box = mark.boundingRect();
    mark.translate(52 - box.center().x(), 20 - box.center().y());
    p.setPen(QPen(QColor(96, 0, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Shade({0, 3}, {0, 37}, {{0, QColor(255, 84, 64)}, {1, QColor(196, 0, 0)}}));
    p.drawPath(mark);
    p.end();
    return Flatten(art);
}

QImage LogoPicture(int scale)
{
    QImage art = Canvas(125, 30, scale);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF plate(0.5, 0.5, 124, 29);
    p.setPen(Line(QColor(0, 12, 56)));
    p.setBrush(Shade({0, 0}, {0, 30}, {{0, QColor(44, 100, 212)}, {1, QColor(8, 28, 104)}}));
    p.drawRoundedRect(plate, 6, 6);

    // A sine wave runs behind the name.
    QPainterPath wave;
    for (int i = 0; i <= 116; ++i) {
        const double x = 4.5 + i;
        const double y = 15 - 8 * std::sin(2 * std::numbers::pi * i / 58.0);
        if (i == 0) wave.moveTo(x, y);
        else wave.lineTo(x, y);
    }
    p.setPen(QPen(QColor(96, 164, 255), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);

    QFont font("Liberation Sans");
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(22);
    QPainterPath name;
    name.addText(0, 0, font, "Sinevane");
    const QRectF box = name.boundingRect();
    name.translate(62.5 - box.center().x(), 15 - box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 8, 40));
    p.drawPath(name.translated(1.2, 1.2));
    p.setBrush(Shade({0, 5}, {0, 25}, {{0, QColor(255, 255, 255)}, {1, QColor(255, 216, 96)}}));
    p.drawPath(name);
    p.end();
    return ToIndexed8(Flatten(art));
}

} // namespace sinevane
