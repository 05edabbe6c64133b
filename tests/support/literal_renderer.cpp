/*
 * Draws a sampled figure, and a grid if asked, into a bitmap by stamping a small pen image
 * wherever it is nearer than what the depth buffer holds. RenderFigure hands over the settings,
 * selects the pen and then draws, in that order, because the stamps read the pen arrays that
 * SelectPen fills. A default view uses a fixed oblique projection whose coordinates are known to
 * fit. Another view goes through DrawTurned, where Place rotates, zooms and projects points and
 * the drawing is clipped. In both, a larger depth is nearer and a tie keeps the pixel already
 * there.
 */
#include "literal_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "renderer/numeric.h"
#include "renderer/pen.h"
#include "core/render_figure.h"

namespace sinevane::literal {

namespace {

// From 2^63 up, sine and cosine both give 0, so Cos does not fall back to 1 there.
constexpr double Huge = 9223372036854775808.0;
double Sin(double x) { return std::fabs(x) >= Huge ? 0.0 : std::sin(x); }
double Cos(double x) { return std::fabs(x) >= Huge ? 0.0 : std::cos(x); }

// Nearer lines are darker: z = 125 gives 128 - 62 = 66 for red and green, z = -125 gives 190. Blue
// stays at full strength.
uint32_t GridColour(int16_t z)
{
    const uint8_t g = uint8_t(128 - int16_t(z / 2));
    return uint32_t(g) << 16 | uint32_t(g) << 8 | 0xFF;
}

// Sample i in figure space, as the figure's equations give it.
void SamplePoint(uint8_t figureType, uint32_t i, const std::array<float, 4>& Angles, float& x, float& y, float& z)
{
    // Angles are radians per sample. Multiplying by i, not adding up step by step, keeps rounding
    // errors from piling up along the figure. An unknown figure type leaves x, y and z as the
    // caller set them. The known types stay within 250 in x and y and 125 in z.
    const double ta = i * double(Angles[0]), tb = i * double(Angles[1]);
    const double tc = i * double(Angles[2]), td = i * double(Angles[3]);
    if (figureType == 1) {
        x = float(250 * Cos(ta));
        y = float(250 * Sin(tb));
        z = float(125 * Sin(tc));
    } else if (figureType == 2) {
        x = float((Cos(ta) + Cos(tb)) * 125);
        y = float((Sin(ta) + Sin(tc)) * 125);
        z = float(125 * Sin(td));
    } else if (figureType == 3) {
        x = float((125 * Sin(ta)) * (Cos(tb) + 1));
        y = float((125 * Sin(ta)) * (Sin(tc) + 1));
        z = float(125 * Sin(td));
    }
}

} // namespace

// FigureRow0 points at the last Size pixels of Bitmap, so Bitmap has to be constructed before it.
LiteralRenderer::LiteralRenderer()
    : Bitmap(std::size_t(Size) * Size, 0)
    , FigureRow0(Bitmap.data() + std::size_t(Size - 1) * Size)
    , FigureStride(Size)
    , DepthBuffer(std::size_t(Size) * Size, 0)
{
}

void LiteralRenderer::ClearFigure()
{
    for (int r = 0; r < Size; ++r) {
        for (int c = 0; c < Size; ++c) Pixel(c, r) = 0x00FFFFFF;
    }
    // Below every depth an unturned figure can have (-125 at least), yet above what an empty pen
    // cell reaches (125 - 1000 = -875). StampPen relies on both.
    for (auto& d : DepthBuffer) d = -400;
}

// A grid point lands at column x - z + 400 and row y + z + 400, so (-250, 0, 0) is at column 150,
// row 400. The depth buffer is indexed by column first.
void LiteralRenderer::GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z)
{
    const int n = std::abs(x2 - x1);
    const int s = IntSign(int16_t(x2 - x1));
    const uint32_t colour = GridColour(z);
    const int r = y + z + 400;
    int c = x1 - z + 400;
    for (int k = 0; k <= n; ++k) {
        if (DepthBuffer[c * Size + r] < z) {
            Pixel(c, r) = colour;
            DepthBuffer[c * Size + r] = z;
        }
        c += s;
    }
}

void LiteralRenderer::GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z)
{
    const int n = std::abs(y2 - y1);
    const int s = IntSign(int16_t(y2 - y1));
    const uint32_t colour = GridColour(z);
    const int c = x - z + 400;
    int r = y1 + z + 400;
    for (int k = 0; k <= n; ++k) {
        if (DepthBuffer[c * Size + r] < z) {
            Pixel(c, r) = colour;
            DepthBuffer[c * Size + r] = z;
        }
        r += s;
    }
}

// Moving along z shifts the column down and the row up by one a step. The depth is compared but
// not stored, so a later stamp is tested against what was there before the line and can cover it
// even from behind.
void LiteralRenderer::GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2)
{
    const int n = std::abs(z2 - z1);
    const int s = IntSign(int16_t(z2 - z1));
    int c = x - z1 + 400;
    int r = y + z1 + 400;
    for (int k = 0; k <= n; ++k) {
        const auto zk = int16_t(z1 + k * s);
        if (zk > DepthBuffer[c * Size + r]) Pixel(c, r) = GridColour(zk);
        c -= s;
        r += s;
    }
}

// Draws two planes, z = 0 and x = 0, with lines at v = -250, 0 and 250, or v / 2 = -125, 0 and 125
// along z. At i = 0 the line x = 0, z = 0 comes up twice, and the strict depth test drops the
// repeat.
void LiteralRenderer::DrawGrid()
{
    for (int i = -1; i <= 1; ++i) {
        const auto v = int16_t(250 * i);
        GridLineX(-250, 250, v, 0);
        GridLineY(v, -250, 250, 0);
        GridLineY(0, -250, 250, int16_t(v / 2));
        GridLineZ(0, v, -125, 125);
    }
}

// There is no bounds check: callers keep c and r from 0 to PenSize - 1.
void LiteralRenderer::Fill(int c, int r, int16_t height, uint32_t colour)
{
    PenHeights[c * PenSize + r] = height;
    PenColors[c * PenSize + r] = colour;
}

// The bright spot is at cell (10, 10), off the pen's centre at (15, 15). There d is about 0.97, so
// a channel of 255 becomes 247. Over the cells the round pens fill, d stays above 0.1, so no
// channel turns negative before the unsigned cast.
uint32_t LiteralRenderer::ShadedColour(uint32_t colour, int c, int r) const
{
    const auto d = float(1.0 - std::sqrt((c - 10) * (c - 10) + (r - 10) * (r - 10) + 0.5) * 0.04);
    const auto channel = [&](int shift) { return uint32_t(double((colour >> shift) & 0xFF) * d); };
    return channel(16) << 16 | channel(8) << 8 | channel(0);
}

// Shape and colour are kept because TakeBandPen rebuilds the pen from them, so each band's colour
// starts from the chosen one and not from the previous band's.
void LiteralRenderer::SelectPen(uint8_t shape, uint32_t colour)
{
    ChosenShape = shape;
    ChosenColour = colour;
    BuildPen(shape, colour);
}

// Rebuilds the pen in the colour of the band that a place along the figure, or a depth, falls in.
// With 5 bands, place 50 of 100 steps gives t = 0.5, band 2 and gradient position 2 / 4. Zero
// steps or a figure of one depth leaves t at 0, the first band. Dividing by bands - 1 requires at
// least two bands.
void LiteralRenderer::TakeBandPen(double place, int16_t depth)
{
    if (Colours.Mode == ColourMode::Pen) return;
    const int bands = Colours.Bands;
    double t = 0;
    if (Colours.Mode == ColourMode::Along && Steps > 0) t = place / Steps;
    if (Colours.Mode == ColourMode::Depth && Front > Back) t = double(depth - Back) / double(Front - Back);
    int band = int(std::floor(t * bands));
    // t = 1, at the last sample or the nearest depth, would otherwise give a band one past the
    // end.
    if (band >= bands) band = bands - 1;
    BuildPen(ChosenShape, GradientColour(Colours.Gradient, ChosenColour, double(band) / double(bands - 1)));
}

void LiteralRenderer::BuildPen(uint8_t shape, uint32_t colour)
{
    // A height of -1000 marks a cell that draws nothing. StampPen lets it lose the depth test,
    // while ClippedStamp looks for this exact value.
    PenHeights.fill(-1000);
    PenColors.fill(0x00FFFFFF);
    switch (DrawnShape(shape)) {
    case 1:
        for (int c = 0; c < PenSize; ++c) {
            for (int r = 0; r < PenSize; ++r) {
                // A flattened dome: b is 229 at the centre, giving height 15.13 * 0.5 + 0.5, cut
                // to 8, and it falls to 0 at the rim.
                const int b = 229 - (r - 15) * (r - 15) - (c - 15) * (c - 15);
                if (b >= 0) Fill(c, r, int16_t(std::sqrt(double(b)) * 0.5 + 0.5), ShadedColour(colour, c, r));
            }
        }
        break;
    case 2:
        // A box: a flat face at height 10, then two slanted faces falling away to height 1. The
        // masks darken them, so white becomes 0xB0B0B0 on one and 0x303030 on the other.
        for (int c = 0; c <= 20; ++c) {
            for (int r = 10; r <= 30; ++r) Fill(c, r, 10, colour);
        }
        for (int r = 0; r <= 9; ++r) {
            for (int c = 10 - r; c <= 30 - r; ++c) Fill(c, r, int16_t(r * 0.88 + 1), colour & 0xB0B0B0);
        }
        for (int c = 21; c <= 30; ++c) {
            for (int r = 31 - c; r <= 50 - c; ++r) Fill(c, r, int16_t((31.5 - c) * 0.88), colour & 0xB0B0B0 & 0x707070);
        }
        break;
    case 3:
        // A flat frame two cells wide with an open middle. Order matters at cells (0, 0) and (1,
        // 1), which are filled twice and keep the later, darker colour.
        for (int r = 0; r <= 30; ++r) Fill(0, r, 0, colour);
        for (int r = 1; r <= 29; ++r) Fill(1, r, 0, colour);
        for (int r = 2; r <= 29; ++r) Fill(29, r, 0, colour & 0x606060);
        for (int r = 1; r <= 30; ++r) Fill(30, r, 0, colour & 0x606060);
        for (int c = 0; c <= 30; ++c) Fill(c, 0, 0, colour & 0xC0C0C0);
        for (int c = 1; c <= 29; ++c) Fill(c, 1, 0, colour & 0xC0C0C0);
        for (int c = 2; c <= 28; ++c) Fill(c, 29, 0, colour & 0x808080);
        for (int c = 1; c <= 29; ++c) Fill(c, 30, 0, colour & 0x808080);
        break;
    default:
        for (int c = 0; c < PenSize; ++c) {
            for (int r = 0; r < PenSize; ++r) {
                const int d2 = (r - 15) * (r - 15) + (c - 15) * (c - 15);
                if (d2 > 170 && d2 < 240) Fill(c, r, 0, ShadedColour(colour, c, r));
            }
        }
        break;
    }
}

// Does no clipping. Unturned columns and rows run from 10 to 760, and the pen adds up to 30, so
// Size must be more than 790.
void LiteralRenderer::StampPen(int16_t x, int16_t y, int16_t z)
{
    ++StampsMade;
    for (int r = 0; r < PenSize; ++r) {
        for (int c = 0; c < PenSize; ++c) {
            const auto e = int16_t(z + PenHeights[c * PenSize + r]);
            const int cell = (x + c) * Size + (y + r);
            if (e > DepthBuffer[cell]) {
                DepthBuffer[cell] = e;
                Pixel(x + c, y + r) = PenColors[c * PenSize + r];
            }
        }
    }
}

// Takes degrees per sample and stores radians rounded to float; SamplePoint multiplies these
// rounded values.
void LiteralRenderer::SetAngles(float a, float b, float c, float d)
{
    const double k = 0.017453292519943295769236907684886;
    Angles = {float(a * k), float(b * k), float(c * k), float(d * k)};
}

void LiteralRenderer::DrawFigure(uint8_t figureType)
{
    if (!View.IsDefault()) {
        DrawTurned(figureType);
        return;
    }
    ClearFigure();
    if (GridFlag) DrawGrid();
    // Depth's bands run over the figure's samples from the farthest to the
    // nearest: a first pass finds them.
    for (int pass = Colours.Mode == ColourMode::Depth ? 0 : 1; pass < 2; ++pass) {
        int16_t c0 = 0, r0 = 0, d0 = 0;
        // The end is included, so Steps + 1 samples are taken, and zero steps still stamps one
        // pen.
        for (uint32_t i = 0; i <= Steps; ++i) {
            float x = 0, y = 0, z = 0;
            SamplePoint(figureType, i, Angles, x, y, z);
            const int16_t X = RoundToInt(x), Y = RoundToInt(y), Z = RoundToInt(z);
            // 385 is the grid's 400 less 15, which puts the pen's centre on the point: (250, 0,
            // 125) has its corner at column 510 and its centre at 525, where the grid would draw
            // it.
            const auto column = int16_t(X - Z + 385);
            const auto row = int16_t(Y + Z + 385);
            if (pass == 0) {
                Back = i == 0 ? Z : std::min(Back, Z);
                Front = i == 0 ? Z : std::max(Front, Z);
                continue;
            }
            // The first sample has no predecessor to connect to, so it is stamped alone even when
            // smoothing.
            if (i == 0 || !SmoothFlag) {
                TakeBandPen(i, Z);
                StampPen(column, row, Z);
            } else {
                ConnectSamples(i, c0, r0, d0, column, row, Z);
            }
            c0 = column;
            r0 = row;
            d0 = Z;
        }
    }
}

// A sample whose column and row did not move is stamped once where it is.
// Each sub-step k of n takes the band of its own place, k / n of the way
// from sample i - 1 to sample i.
void LiteralRenderer::ConnectSamples(uint32_t i, int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    const float dC = float(c - c0), dR = float(r - r0), dD = float(d - d0);
    int moveCode = 0;
    if (std::fabs(dC) >= 0.5f) moveCode |= 1;
    if (std::fabs(dR) >= 0.5f) moveCode |= 2;
    float n = 0, sC = 0, sR = 0, sD = 0;
    if (moveCode == 0) {
        TakeBandPen(i, d);
        StampPen(c, r, d);
        return;
    }
    // The axis with the longer move advances one pixel a step, and the others follow in fractions.
    // A move of 4 columns, 2 rows and 8 in depth gives n = 4 with steps 1, 0.5 and 2.
    if (moveCode == 1) {
        n = std::fabs(dC);
        sC = FloatSign(dC);
        sR = 0;
        sD = float(dD / double(n));
    } else if (moveCode == 2) {
        n = std::fabs(dR);
        sR = FloatSign(dR);
        sC = 0;
        sD = float(dD / double(n));
    } else if (std::fabs(dC) >= std::fabs(dR)) {
        n = std::fabs(dC);
        sC = FloatSign(dC);
        sR = float(dR / double(n));
        sD = float(dD / double(n));
    } else {
        n = std::fabs(dR);
        sR = FloatSign(dR);
        sC = float(dC / double(n));
        sD = float(dD / double(n));
    }
    // Starts at 1 because the previous sample is already stamped. Each point is computed from the
    // start, so rounding to pixels does not build up.
    for (uint16_t k = 1; k <= uint16_t(n); ++k) {
        const int16_t depth = RoundToInt(float(k * double(sD) + d0));
        TakeBandPen(k == uint16_t(n) ? double(i) : double(i - 1) + double(k) / double(uint16_t(n)), depth);
        StampPen(RoundToInt(float(k * double(sC) + c0)), RoundToInt(float(k * double(sR) + r0)), depth);
    }
}

void RenderFigure(LiteralRenderer& renderer, const DrawingSettings& settings)
{
    HandOverSettings(renderer, settings);
    renderer.SelectPen(settings.PenShape, settings.PenColor);
    renderer.DrawFigure(settings.FigureType);
}

} // namespace sinevane::literal

namespace sinevane::literal {

// Steps 2 to 6 of a turned view, for a pen's corner (offset 385) or a grid
// pixel (400).
LiteralRenderer::Placed LiteralRenderer::Place(float x, float y, float z, int offset) const
{
    const double pi = 3.14159265358979323846;
    // Azimuth mixes x and z, elevation then y and z, roll last x and y. The order matters, since
    // each turn works on the previous one's result. Azimuth 90 takes (0, 0, 125) to x = 125.
    const double alpha = double(View.Azimuth) * (pi / 180);
    const double beta = double(View.Elevation) * (pi / 180);
    const double gamma = double(View.Roll) * (pi / 180);
    // Without volatile a compiler may fuse a product and a sum into one operation, whose different
    // rounding can tip a point into the next pixel.
    volatile double t1, t2; // each product rounded before the sum
    t1 = double(x) * std::cos(alpha);
    t2 = double(z) * std::sin(alpha);
    const double x1 = t1 + t2;
    t1 = double(z) * std::cos(alpha);
    t2 = double(x) * std::sin(alpha);
    const double z1 = t1 - t2;
    t1 = double(y) * std::cos(beta);
    t2 = z1 * std::sin(beta);
    const double y2 = t1 - t2;
    t1 = double(y) * std::sin(beta);
    t2 = z1 * std::cos(beta);
    const double z2 = t1 + t2;
    t1 = x1 * std::cos(gamma);
    t2 = y2 * std::sin(gamma);
    const double x3 = t1 - t2;
    t1 = x1 * std::sin(gamma);
    t2 = y2 * std::cos(gamma);
    const double y3 = t1 + t2;
    const double m = double(View.Zoom);
    double u = x3 * m, v = y3 * m;
    const double w = z2 * m;
    if (View.Kind == Projection::Perspective) {
        const double phi = double(View.Fov) * (pi / 180);
        // The eye's distance: a Fov of 90 gives about 400. A point at w = 0 keeps its size, and
        // one at w = 200 is doubled, 400 / (400 - 200).
        const double e = 400 / std::tan(phi / 2);
        // Hides points at, behind or within one unit of the eye, where the factor would blow up or
        // change sign.
        if (w >= e - 1) return {true, 0, 0, 0};
        const double k = e / (e - w);
        u = u * k;
        v = v * k;
    }
    const float fu = float(u), fv = float(v), fw = float(w);
    if (std::fabs(fu) > 4000 || std::fabs(fv) > 4000) return {true, 0, 0, 0};
    const int X = RoundToInt(fu), Y = RoundToInt(fv), Z = RoundToInt(fw);
    // The same shift by depth as in DrawFigure; the other projections leave depth out of the
    // position. Z is taken before any perspective scaling.
    if (View.Kind == Projection::Oblique) return {false, X - Z + offset, Y + Z + offset, Z};
    return {false, X + offset, Y + offset, Z};
}

void LiteralRenderer::ClippedStamp(int x, int y, int z)
{
    ++StampsMade;
    for (int r = 0; r < PenSize; ++r) {
        for (int c = 0; c < PenSize; ++c) {
            const int16_t height = PenHeights[c * PenSize + r];
            // Needed because DrawTurned clears depths to -32768: an empty cell at z - 1000 would
            // otherwise win and paint the background colour.
            if (height == -1000) continue;
            if (x + c < 0 || x + c >= Size || y + r < 0 || y + r >= Size) continue;
            const auto e = int16_t(z + height);
            const int cell = (x + c) * Size + (y + r);
            if (e > DepthBuffer[cell]) {
                DepthBuffer[cell] = e;
                Pixel(x + c, y + r) = PenColors[c * PenSize + r];
            }
        }
    }
}

// The points from (c0, r0, d0) to (c, r, d) of a smooth connection, k = 1
// .. n, any n.
template <class Visit>
void ConnectionPoints(int c0, int r0, int d0, int c, int r, int d, Visit visit)
{
    const float dC = float(c - c0), dR = float(r - r0), dD = float(d - d0);
    const bool movesC = std::fabs(dC) >= 0.5f, movesR = std::fabs(dR) >= 0.5f;
    if (!movesC && !movesR) {
        visit(c, r, d);
        return;
    }
    float n, sC, sR;
    // Equal moves let the column lead. Past the early return one axis moves by at least a pixel,
    // so n is at least 1 and the divisions hold.
    if (movesC && (!movesR || std::fabs(dC) >= std::fabs(dR))) {
        n = std::fabs(dC);
        sC = FloatSign(dC);
        sR = movesR ? float(dR / double(n)) : 0.0f;
    } else {
        n = std::fabs(dR);
        sR = FloatSign(dR);
        sC = movesC ? float(dC / double(n)) : 0.0f;
    }
    const float sD = float(dD / double(n));
    for (int k = 1; k <= int(n); ++k) {
        visit(RoundToInt(float(k * double(sC) + c0)), RoundToInt(float(k * double(sR) + r0)),
              RoundToInt(float(k * double(sD) + d0)));
    }
}

void LiteralRenderer::TurnedConnection(int c0, int r0, int d0, int c, int r, int d)
{
    ConnectionPoints(c0, r0, d0, c, r, d, [&](int x, int y, int z) { ClippedStamp(x, y, z); });
}

void LiteralRenderer::TurnedGridLine(int x1, int y1, int z1, int x2, int y2, int z2, bool writeDepth)
{
    const Placed a = Place(float(x1), float(y1), float(z1), 400);
    const Placed b = Place(float(x2), float(y2), float(z2), 400);
    // One hidden end drops the whole line; it is not cut at the border.
    if (a.Hidden || b.Hidden) return;
    const auto plot = [&](int c, int r, int d) {
        if (c < 0 || c >= Size || r < 0 || r >= Size) return;
        if (d <= DepthBuffer[c * Size + r]) return;
        // Dividing by the zoom keeps a line's shade when the view is enlarged: depth 250 at zoom 2
        // gives 66, as 125 does at zoom 1. The clamp is needed because a turned corner can be
        // about 353 deep, and 128 - 176 is below 0.
        const double t = std::trunc(double(d) / (2 * double(View.Zoom)));
        const int g = int(std::min(255.0, std::max(0.0, 128 - t)));
        Pixel(c, r) = uint32_t(g) << 16 | uint32_t(g) << 8 | 0xFF;
        if (writeDepth) DepthBuffer[c * Size + r] = int16_t(d);
    };
    // ConnectionPoints begins one step past the start, so the start is plotted separately. If both
    // ends share a pixel, this one plot is the whole line.
    plot(a.Column, a.Row, a.Depth);
    if (a.Column != b.Column || a.Row != b.Row) ConnectionPoints(a.Column, a.Row, a.Depth, b.Column, b.Row, b.Depth, plot);
}

void LiteralRenderer::DrawTurned(uint8_t figureType)
{
    for (int r = 0; r < Size; ++r) {
        for (int c = 0; c < Size; ++c) Pixel(c, r) = 0x00FFFFFF;
    }
    // The lowest 16-bit value, since zoomed and turned depths can fall far below the -400 used for
    // the default view.
    for (auto& d : DepthBuffer) d = -32768;
    if (GridFlag) {
        for (int i = -1; i <= 1; ++i) {
            const int v = 250 * i;
            TurnedGridLine(-250, v, 0, 250, v, 0, true);
            TurnedGridLine(v, -250, 0, v, 250, 0, true);
            TurnedGridLine(0, -250, v / 2, 0, 250, v / 2, true);
            TurnedGridLine(0, v, -125, 0, v, 125, false);
        }
    }
    // True while there is no visible sample to connect from. A hidden sample sets it again, so the
    // figure breaks there and no line bridges the gap.
    bool first = true;
    int c0 = 0, r0 = 0, d0 = 0;
    for (uint32_t i = 0; i <= Steps; ++i) {
        float x = 0, y = 0, z = 0;
        SamplePoint(figureType, i, Angles, x, y, z);
        const Placed p = Place(x, y, z, 385);
        if (p.Hidden) {
            first = true;
            continue;
        }
        if (first || !SmoothFlag) ClippedStamp(p.Column, p.Row, p.Depth);
        else TurnedConnection(c0, r0, d0, p.Column, p.Row, p.Depth);
        first = false;
        c0 = p.Column;
        r0 = p.Row;
        d0 = p.Depth;
    }
}

} // namespace sinevane::literal
