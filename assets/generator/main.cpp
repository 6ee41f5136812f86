// Paints the pictures of Quillmark's main window: the parchment background, the spell box with its
// rope border, the research button and the program icon.
//
// Everything is computed from a fixed seed, so running the tool again gives the same files.
// Usage: quillmark_asset_generator <output folder>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t kSeed = 0x51e11a7u;

// The window's background colour; the texture is shifted so that its average is exactly this.
constexpr double kTanR = 182, kTanG = 156, kTanB = 114;

// Where the spell box sits on the background, so its corners can show the background through.
constexpr int kSpellBoxX = 232, kSpellBoxY = 24;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(const Rgb &c, double f) { return {c.r * f, c.g * f, c.b * f}; }

int toByte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

QRgb toQRgb(const Rgb &c) { return qRgb(toByte(c.r), toByte(c.g), toByte(c.b)); }

struct Stop {
    double at;
    Rgb colour;
};

template <std::size_t N> Rgb ramp(const Stop (&stops)[N], double t)
{
    if (t <= stops[0].at)
        return stops[0].colour;
    for (std::size_t i = 1; i < N; ++i) {
        if (t <= stops[i].at) {
            const double f = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return mix(stops[i - 1].colour, stops[i].colour, f);
        }
    }
    return stops[N - 1].colour;
}

// Integer hash noise: unlike std:: distributions it gives the same numbers with every library.
std::uint32_t hash(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x9e3779b1u) ^
                      (static_cast<std::uint32_t>(y) * 0x85ebca77u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

double hash01(int x, int y, std::uint32_t seed) { return hash(x, y, seed) / 4294967296.0; }

double smooth(double t) { return t * t * (3 - 2 * t); }

double valueNoise(double x, double y, std::uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double top =
        hash01(ix, iy, seed) + (hash01(ix + 1, iy, seed) - hash01(ix, iy, seed)) * tx;
    const double bottom =
        hash01(ix, iy + 1, seed) + (hash01(ix + 1, iy + 1, seed) - hash01(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Fractal noise in [0, 1), centred on 0.5.
double fbm(double x, double y, std::uint32_t seed, int octaves)
{
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + 101u * static_cast<std::uint32_t>(i)) * amplitude;
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / total;
}

double smoothstep(double a, double b, double v)
{
    return smooth(std::clamp((v - a) / (b - a), 0.0, 1.0));
}

// Brightness offset of the parchment at a point: broad soft mottling, a few faint stains, fibres
// running across the sheet and a fine grain. Kept within a few levels so that bold 8 pt text in
// gray or green stays easy to read. (x, y) is the point in window units; (gx, gy) the pixel
// whose grain it gets, which at 2x is finer than a window unit.
double parchmentOffset(double x, double y, int gx, int gy, std::uint32_t seed)
{
    double v = (fbm(x / 60.0, y / 60.0, seed, 4) - 0.5) * 14.0;
    v -= smoothstep(0.58, 0.75, fbm(x / 38.0, y / 38.0, seed + 7u, 3)) * 5.0;
    v += (valueNoise(x / 24.0, y / 2.2, seed + 13u) - 0.5) * 3.0;
    v += (valueNoise(x / 3.0, y / 3.0, seed + 17u) - 0.5) * 3.0;
    v += (hash01(gx, gy, seed + 19u) - 0.5) * 2.5;
    return v;
}

// Darker parchment turns browner rather than gray, as old paper does.
Rgb tinted(const Rgb &base, double offset)
{
    return {base.r + offset, base.g + offset * 0.9, base.b + offset * 0.72};
}

// Where the middle of pixel `p` lies in window units, at `scale` pixels a unit.
double unitAt(int p, int scale) { return scale == 1 ? p : (p + 0.5) / scale - 0.5; }

// A sheet of `width` x `height` window units at `scale` pixels a unit.
QImage parchment(int width, int height, const Rgb &average, std::uint32_t seed, int scale)
{
    width *= scale;
    height *= scale;
    std::vector<double> offsets(static_cast<std::size_t>(width) * height);
    double mean = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double v = parchmentOffset(unitAt(x, scale), unitAt(y, scale), x, y, seed);
            offsets[static_cast<std::size_t>(y) * width + x] = v;
            mean += v;
        }
    }
    mean /= static_cast<double>(offsets.size());

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double v = offsets[static_cast<std::size_t>(y) * width + x] - mean;
            image.setPixel(x, y, toQRgb(tinted(average, v)));
        }
    }
    return image;
}

QImage background(int scale) { return parchment(390, 304, {kTanR, kTanG, kTanB}, kSeed, scale); }

// The rope runs along a rounded rectangle; a point near it is described by its distance from
// the rope's middle line (positive outwards) and how far along the line it lies (clockwise).
struct RopeFrame {
    double across = 0;
    double along = 0;
};

struct RopeShape {
    double left, top, right, bottom; // the middle line's straight parts end here
    double radius;

    double perimeter() const
    {
        return 2 * (right - left) + 2 * (bottom - top) + 2 * std::numbers::pi * radius;
    }

    RopeFrame frame(double x, double y) const
    {
        const double cx = std::clamp(x, left, right), cy = std::clamp(y, top, bottom);
        const double dx = x - cx, dy = y - cy;
        const double w = right - left, h = bottom - top, q = std::numbers::pi * radius / 2;
        const bool outsideX = dx != 0, outsideY = dy != 0;
        if (outsideX && outsideY) {
            const double a = std::atan2(dy, dx); // screen angle, y down
            const double across = std::hypot(dx, dy) - radius;
            if (dx > 0 && dy < 0)
                return {across, w + radius * (a + std::numbers::pi / 2)};
            if (dx > 0 && dy > 0)
                return {across, w + q + h + radius * a};
            if (dx < 0 && dy > 0)
                return {across, 2 * w + 2 * q + h + radius * (a - std::numbers::pi / 2)};
            return {across, 2 * w + 3 * q + 2 * h + radius * (a + std::numbers::pi)};
        }
        if (outsideY && dy < 0)
            return {-dy - radius, x - left};
        if (outsideX && dx > 0)
            return {dx - radius, w + q + (y - top)};
        if (outsideY && dy > 0)
            return {dy - radius, w + 2 * q + h + (right - x)};
        if (outsideX && dx < 0)
            return {-dx - radius, 2 * w + 3 * q + h + (bottom - y)};
        // Deep inside: far from the rope on every side.
        const double inside = std::min({x - left, right - x, y - top, bottom - y});
        return {-inside - radius, 0};
    }
};

// One strand of a three-ply rope seen from the side is a slanted bulge; lighting it as a
// cylinder across the rope and as a bump along each strand gives the twisted look.
Rgb ropeColour(double across, double along, double halfWidth, double period)
{
    static const Stop gold[] = {
        {0.00, {58, 38, 14}},   {0.30, {122, 84, 30}},   {0.55, {176, 132, 52}},
        {0.78, {216, 176, 84}}, {0.92, {240, 210, 128}}, {1.00, {252, 236, 176}},
    };
    const double n = across / halfWidth;
    const double cylinder = std::sqrt(std::max(0.0, 1 - n * n));
    const double u = (along - across * 1.3) / period;
    const double f = u - std::floor(u);
    const double strand = std::sin(std::numbers::pi * f);
    // A glint on each strand, a little before its crest and towards the outer side.
    const double glint =
        std::exp(-std::pow((f - 0.42) / 0.16, 2) - std::pow((n + 0.25) / 0.45, 2)) * 0.22;
    const double v = cylinder * (0.12 + 0.88 * strand) + glint;
    return ramp(gold, std::clamp(v, 0.0, 1.0));
}

// `backdrop`: the background at the same scale.
QImage spellBox(const QImage &backdrop, int scale)
{
    const int width = 152 * scale, height = 244 * scale;
    const double inset = 3.5 * scale, halfWidth = 2.5 * scale, radius = 5.0 * scale;
    const RopeShape shape{inset + radius, inset + radius, width - inset - radius,
                          height - inset - radius, radius};
    // As many strands at every scale.
    const double period = shape.perimeter() / std::round(shape.perimeter() / (4.6 * scale));

    // A shade lighter than the window so the spell names stand out a little more.
    const QImage paper = parchment(152, 244, {200, 179, 140}, kSeed + 1000u, scale);

    constexpr int samples = 4;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb outside = [&] {
                const QColor c =
                    backdrop.pixelColor(kSpellBoxX * scale + x, kSpellBoxY * scale + y);
                return Rgb{double(c.red()), double(c.green()), double(c.blue())};
            }();
            const QColor p = paper.pixelColor(x, y);
            const Rgb inside{double(p.red()), double(p.green()), double(p.blue())};

            Rgb sum;
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    const double sx = x + (i + 0.5) / samples, sy = y + (j + 0.5) / samples;
                    const RopeFrame r = shape.frame(sx, sy);
                    Rgb c;
                    if (r.across > halfWidth) {
                        // The rope's shadow falls a little onto the window around the box.
                        c = scaled(outside,
                                   1 - 0.18 * std::exp(-(r.across - halfWidth) / (0.8 * scale)));
                    } else if (r.across < -halfWidth) {
                        const double gap = -r.across - halfWidth;
                        c = scaled(inside, 1 - 0.20 * std::exp(-gap / (1.3 * scale)));
                    } else {
                        c = ropeColour(r.across, r.along, halfWidth, period);
                    }
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            image.setPixel(x, y, toQRgb(scaled(sum, 1.0 / (samples * samples))));
        }
    }
    return image;
}

QFont boldSans(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QImage researchButton(int scale)
{
    const int width = 131 * scale, height = 21 * scale;
    static const Stop metal[] = {
        {0.00, {252, 234, 160}}, {0.30, {238, 202, 106}}, {0.55, {220, 174, 70}},
        {0.85, {200, 150, 50}},  {1.00, {214, 168, 68}},
    };
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const double t = (unitAt(y, scale) - 1) / double(21 - 3);
        for (int x = 0; x < width; ++x) {
            // Faint horizontal brushing, like worked metal.
            const double brush =
                (valueNoise(unitAt(x, scale) / 9.0, unitAt(y, scale), kSeed + 50u) - 0.5) * 5.0;
            Rgb c = ramp(metal, std::clamp(t, 0.0, 1.0));
            c = {c.r + brush, c.g + brush * 0.9, c.b + brush * 0.6};

            // The bevel's rings are a window unit wide at every scale.
            const int ring = std::min({x, y, width - 1 - x, height - 1 - y}) / scale;
            const bool lit = (y / scale == ring || x / scale == ring) &&
                             !((height - 1 - y) / scale == ring || (width - 1 - x) / scale == ring);
            if (ring == 0) {
                c = {92, 62, 20};
            } else if (ring == 1) {
                c = lit ? Rgb{255, 246, 200} : Rgb{146, 102, 30};
            } else if (ring == 2) {
                c = mix(c, lit ? Rgb{255, 240, 180} : Rgb{170, 122, 38}, 0.45);
            }
            image.setPixel(x, y, toQRgb(c));
        }
    }

    const QString text = QStringLiteral("RESEARCH LIST");
    QFont font = boldSans(12 * scale);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4 * scale);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(text) - 0.4 * scale;
    const double capHeight = metrics.capHeight();
    const double x = std::round((width - textWidth) / 2);
    const double baseline = std::round((height + capHeight) / 2);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // A light edge under the letters, as if they were stamped into the metal.
    painter.setPen(QColor(255, 240, 176, 150));
    painter.drawText(QPointF(x, baseline + scale), text);
    painter.setPen(QColor(16, 36, 150));
    painter.drawText(QPointF(x, baseline), text);
    painter.end();
    return image;
}

// A quill resting on a sheet of parchment with a few lines of writing. The small icon is drawn
// pixel by pixel, since a scaled-down drawing turns to mush at 16 pixels.
QImage smallIcon()
{
    static const char *const rows[16] = {
        "...............R", //
        ".............RrR", //
        "ooooooooooooRrhR", //
        "oppppppppppRrhrR", //
        "oppppppppRrrhrR.", //
        "opllllllRrrhrRo.", //
        "oppppppRrrhrRpo.", //
        "opppppRrrhrRppo.", //
        "oplllRrrhrRllpo.", //
        "opppsRrhRsppppo.", //
        "opppsRhRppppppo.", //
        "opllsksllpppppo.", //
        "opppkpppppppppo.", //
        "oppkppppppppppo.", //
        "opspppppppppppo.", //
        "ooooooooooooooo.", //
    };
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            QRgb c = qRgba(0, 0, 0, 0);
            switch (rows[y][x]) {
            case 'o':
                c = qRgb(86, 56, 26);
                break; // sheet outline
            case 'p':
                c = qRgb(240, 222, 178);
                break; // parchment
            case 's':
                c = qRgb(206, 180, 128);
                break; // shadow of the quill
            case 'l':
                c = qRgb(150, 114, 70);
                break; // writing
            case 'R':
                c = qRgb(96, 14, 14);
                break; // quill outline
            case 'r':
                c = qRgb(184, 36, 36);
                break; // vane
            case 'h':
                c = qRgb(246, 214, 190);
                break; // shaft
            case 'k':
                c = qRgb(28, 20, 12);
                break; // nib
            default:
                break;
            }
            image.setPixel(x, y, c);
        }
    }
    return image;
}

QImage largeIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Straight lines sit on half pixels so that one-pixel pens stay sharp.
    painter.setPen(QPen(QColor(86, 56, 26), 1.0));
    painter.setBrush(QColor(240, 222, 178));
    painter.drawRect(QRectF(0.5, 4.5, 25, 27));
    painter.setPen(QPen(QColor(150, 114, 70), 1.0, Qt::SolidLine, Qt::FlatCap));
    for (double y : {9.5, 13.5, 17.5, 21.5, 25.5})
        painter.drawLine(QPointF(4, y), QPointF(y < 20 ? 21 : 15, y));

    QPainterPath vane;
    vane.moveTo(8, 25);
    vane.cubicTo(11, 15, 20, 5, 31.5, 0.5);
    vane.cubicTo(28, 11, 19, 21, 8, 25);
    // The quill's shadow on the sheet lifts it off the page.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 84, 40, 70));
    painter.drawPath(vane.translated(-1.5, 1.5));
    painter.setPen(QPen(QColor(96, 14, 14), 1.0));
    painter.setBrush(QColor(184, 36, 36));
    painter.drawPath(vane);
    painter.setPen(QPen(QColor(246, 214, 190), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9.5, 23.5), QPointF(28.5, 3.5));

    painter.setPen(QPen(QColor(28, 20, 12), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4.5, 28.5), QPointF(8.5, 24.5));
    painter.end();
    return image;
}

// A soft copy of a picture: three box blurs in each direction come close to a Gaussian. Works on
// premultiplied pixels; beyond the edges everything is transparent.
QImage blurred(const QImage &source, int radius)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    auto at = [&](int x, int y) -> QRgb & {
        return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
    };
    for (int round = 0; round < 3; ++round) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int n = horizontal ? w : h, lines = horizontal ? h : w;
            std::vector<QRgb> in(static_cast<std::size_t>(n));
            for (int l = 0; l < lines; ++l) {
                for (int i = 0; i < n; ++i)
                    in[i] = horizontal ? at(i, l) : at(l, i);
                for (int i = 0; i < n; ++i) {
                    int a = 0, r = 0, g = 0, b = 0;
                    for (int k = std::max(0, i - radius); k <= std::min(n - 1, i + radius); ++k) {
                        a += qAlpha(in[k]);
                        r += qRed(in[k]);
                        g += qGreen(in[k]);
                        b += qBlue(in[k]);
                    }
                    const int count = 2 * radius + 1;
                    (horizontal ? at(i, l) : at(l, i)) =
                        qRgba(r / count, g / count, b / count, a / count);
                }
            }
        }
    }
    return image;
}

// The program's icon for the desktop's menus and launchers, 48 pixels and up: the picture of the
// 32-pixel icon (its geometry is given in that icon's pixels) drawn again at full resolution,
// with what a bigger picture can show: the sheet's grain and aged edges, handwriting, the
// feather's barbs, a soft shadow and an inked nib. Lines are as wide as the size allows and no
// thinner than a pixel, so the 48-pixel icon stays as crisp as the small ones.
QImage desktopIcon(int size)
{
    const double s = size / 32.0;
    const bool detailed = size >= 96;
    const double hair = std::max(1.0, size / 128.0); // the finest line, in pixels

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The sheet, on whole pixels with its outline inside them.
    const double outline = std::max(1.0, std::round(size / 48.0));
    const QRectF sheet(0, std::round(4 * s), std::round(26 * s), size - std::round(4 * s));
    const QRectF sheetLine = sheet.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
    const double corner = detailed ? size / 90.0 : 0;
    QPainterPath sheetPath;
    sheetPath.addRoundedRect(sheetLine, corner, corner);
    {
        painter.save();
        painter.setClipPath(sheetPath);
        painter.drawImage(0, 0, parchment(size, size, {240, 222, 178}, kSeed + 2000u, 1));
        // Older and browner towards the edges.
        QRadialGradient age(sheet.center(), sheet.width() * 0.75);
        age.setColorAt(0.0, QColor(120, 84, 40, 0));
        age.setColorAt(0.65, QColor(120, 84, 40, detailed ? 10 : 0));
        age.setColorAt(1.0, QColor(120, 84, 40, detailed ? 70 : 30));
        painter.fillRect(sheet, age);
        painter.restore();
    }

    // Lines of writing in faded brown ink. Big enough, they are words of joined-up letters: humps
    // of varying height with now and then a tall stroke; otherwise plain lines as in the small
    // icons.
    {
        painter.save();
        painter.setClipPath(sheetPath);
        const QColor ink(150, 114, 70);
        int letter = 0;
        for (double row : {9.5, 13.5, 17.5, 21.5, 25.5}) {
            const double end = (row < 20 ? 21 : 15) * s;
            if (!detailed) {
                const double y = std::floor(row * s) + (s < 2 ? 0.5 : 0);
                painter.setPen(QPen(ink, std::round(s), Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QPointF(4 * s, y), QPointF(end, y));
                continue;
            }
            const double baseline = (row + 0.4) * s;
            painter.setPen(QPen(ink, size / 100.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            double x = 4 * s;
            while (x < end - 1.5 * s) {
                const int letters = 3 + static_cast<int>(hash01(letter, 1, kSeed + 2100u) * 5);
                QPainterPath word;
                word.moveTo(x, baseline);
                for (int i = 0; i < letters && x < end; ++i, ++letter) {
                    const double width = (0.45 + 0.25 * hash01(letter, 2, kSeed + 2100u)) * s;
                    const double tall = hash01(letter, 3, kSeed + 2100u) < 0.18;
                    const double height =
                        (tall ? 1.25 : 0.45 + 0.25 * hash01(letter, 4, kSeed + 2100u)) * s;
                    const int steps = std::max(3, static_cast<int>(width / hair * 2));
                    for (int k = 1; k <= steps; ++k) {
                        const double t = double(k) / steps;
                        // Leaning forward a little, as a hand writes.
                        const double up = height * std::sin(std::numbers::pi * t);
                        word.lineTo(x + width * t + up * 0.25, baseline - up);
                    }
                    x += width;
                }
                painter.drawPath(word);
                x += 0.9 * s;
            }
        }
        painter.restore();
    }
    painter.setPen(QPen(QColor(86, 56, 26), outline));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sheetPath);

    // The feather, from its base near the nib to its tip beyond the sheet's corner.
    const QPointF base(8 * s, 25 * s), tip(31.5 * s, 0.5 * s);
    const QPointF shaftFrom(9.5 * s, 23.5 * s), shaftTo(28.5 * s, 3.5 * s);
    QPainterPath vane;
    vane.moveTo(base);
    vane.cubicTo(11 * s, 15 * s, 20 * s, 5 * s, tip.x(), tip.y());
    vane.cubicTo(28 * s, 11 * s, 19 * s, 21 * s, base.x(), base.y());
    const QPointF run = shaftTo - shaftFrom;
    const QPointF along = run / std::hypot(run.x(), run.y()); // unit vector
    const QPointF across(-along.y(), along.x());              // towards the lower right
    if (detailed) {
        // Where barbs have parted, the vane shows small notches.
        for (auto [t, side] : {std::pair{0.38, -1.0}, {0.62, -1.0}, {0.50, 1.0}}) {
            const QPointF at = shaftFrom + (shaftTo - shaftFrom) * t;
            const QPointF dir = across * side * 0.8 + along * 0.6;
            QPolygonF wedge;
            wedge << at + across * side * 2.0 * s << at + dir * 6 * s + along * 0.3 * s
                  << at + dir * 6 * s - along * 0.3 * s;
            QPainterPath cut;
            cut.addPolygon(wedge);
            vane = vane.subtracted(cut);
        }
    }

    // Its shadow on the sheet lifts it off the page.
    {
        QImage shadow(size, size, QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(100, 66, 28, detailed ? 110 : 80));
        p.drawPath(vane.translated(-1.5 * s, 1.5 * s));
        p.end();
        painter.save();
        painter.setClipPath(sheetPath);
        painter.drawImage(0, 0, detailed ? blurred(shadow, std::max(1, size / 96)) : shadow);
        painter.restore();
    }

    // The vane, lit from the upper left.
    const QPointF middle = (shaftFrom + shaftTo) / 2;
    QLinearGradient light(middle - across * 4 * s, middle + across * 4 * s);
    light.setColorAt(0.0, QColor(214, 62, 54));
    light.setColorAt(0.5, QColor(186, 38, 36));
    light.setColorAt(1.0, QColor(128, 18, 18));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawPath(vane);
    if (detailed) {
        // Barbs run from the shaft out towards the tip, dark in the grooves, light on the ridges.
        painter.save();
        painter.setClipPath(vane);
        const int barbs = size / 5;
        for (int i = 0; i < barbs; ++i) {
            const double t = (i + 0.5) / barbs;
            const QPointF at = shaftFrom + (shaftTo - shaftFrom) * t;
            for (double side : {-1.0, 1.0}) {
                const QPointF dir = across * side * 0.78 + along * 0.62;
                const bool ridge = i % 2 == 0;
                painter.setPen(QPen(ridge ? QColor(236, 110, 96, 70) : QColor(96, 10, 10, 90), hair,
                                    Qt::SolidLine, Qt::FlatCap));
                QPainterPath barb;
                barb.moveTo(at);
                barb.quadTo(at + dir * 3 * s, at + dir * 6 * s + along * 1.2 * s);
                painter.drawPath(barb);
            }
        }
        painter.restore();
    }
    painter.setPen(QPen(QColor(96, 14, 14), std::max(1.0, std::round(size / 64.0))));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(vane);

    // The shaft, thick at the base and fading to a point at the tip, with a shaded lower edge.
    {
        const double wide = std::max(1.0, size / 28.0) / 2,
                     narrow = std::max(0.5, size / 160.0) / 2;
        QPolygonF shaft;
        shaft << shaftFrom - across * wide << shaftTo - across * narrow << shaftTo + across * narrow
              << shaftFrom + across * wide;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(246, 214, 190));
        painter.drawPolygon(shaft);
        if (detailed) {
            painter.setPen(QPen(QColor(196, 150, 120), hair, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(shaftFrom + across * wide * 0.6, shaftTo + across * narrow * 0.6);
        }
    }

    // The barrel of the quill below the vane and the cut nib, dark with ink.
    {
        const QPointF nibTip(4.2 * s, 28.8 * s), barrelEnd(6.6 * s, 26.4 * s);
        if (detailed) {
            painter.setPen(QPen(QColor(226, 196, 160), size / 26.0, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(shaftFrom, barrelEnd);
            QPolygonF nib;
            const double w = size / 52.0;
            nib << barrelEnd - across * w << barrelEnd + across * w << nibTip;
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(28, 20, 12));
            painter.drawPolygon(nib);
            painter.setPen(QPen(QColor(120, 100, 80), hair, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(barrelEnd, barrelEnd + (nibTip - barrelEnd) * 0.55);
            // A drop of ink where the nib meets the page.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(40, 28, 16, 200));
            painter.drawEllipse(nibTip + QPointF(-0.1 * s, 0.2 * s), 0.55 * s, 0.4 * s);
        } else {
            painter.setPen(QPen(QColor(28, 20, 12), 1.8 * s, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(4.5 * s, 28.5 * s), QPointF(8.5 * s, 24.5 * s));
        }
    }
    painter.end();
    return image;
}

// A picture of at most 256 colours as an 8-bit palette image, which decodes in about a third of
// the time of true colour; a null image when the picture has more colours.
QImage withPalette(const QImage &picture)
{
    std::map<QRgb, int> index;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            index.emplace(picture.pixel(x, y), 0);
            if (index.size() > 256)
                return {};
        }
    }
    QList<QRgb> table;
    for (auto &[colour, i] : index) {
        i = static_cast<int>(table.size());
        table.append(colour);
    }
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < picture.height(); ++y) {
        uchar *line = indexed.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            line[x] = static_cast<uchar>(index.at(picture.pixel(x, y)));
    }
    return indexed;
}

bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Writes the picture in `format`, or as a palette image where it has few enough colours. The file
// is read back to make sure it holds exactly the painted pixels, and compared with the file it
// replaces, so a run that should change nothing shows that it did not.
bool save(const QImage &image, const QDir &folder, const QString &name, QImage::Format format)
{
    const QString path = folder.filePath(name);
    const QImage picture = image.convertToFormat(format);
    const QImage indexed = withPalette(picture);
    const QImage previous(path);
    if (!(indexed.isNull() ? picture : indexed).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    if (!samePixels(QImage(path), picture)) {
        std::fprintf(stderr, "%s does not read back as it was painted\n", qPrintable(path));
        return false;
    }
    std::printf(
        "%s: %s, %s\n", qPrintable(path),
        indexed.isNull()
            ? "true colour"
            : qPrintable(QStringLiteral("8-bit palette of %1 colours").arg(indexed.colorCount())),
        previous.isNull()               ? "new"
        : samePixels(previous, picture) ? "pixels unchanged"
                                        : "pixels changed");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))) {
        std::fprintf(stderr, "the Liberation Sans font is needed (Debian: fonts-liberation)\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // The window's pictures at 1x, and drawn again at 2x for screens scaled above 100 % (Qt
    // takes name@2x.png for them and scales it down where the screen is between the two).
    bool ok = true;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        auto name = [&suffix](const char *base) {
            return QLatin1String(base) + suffix + QStringLiteral(".png");
        };
        const QImage window = background(scale);
        ok = save(window, folder, name("background"), QImage::Format_RGB888) && ok;
        ok = save(spellBox(window, scale), folder, name("spellbox"), QImage::Format_RGB888) && ok;
        ok = save(researchButton(scale), folder, name("research"), QImage::Format_RGB888) && ok;
    }
    ok = save(smallIcon(), folder, QStringLiteral("icon16.png"), QImage::Format_ARGB32) && ok;
    ok = save(largeIcon(), folder, QStringLiteral("icon32.png"), QImage::Format_ARGB32) && ok;
    // The desktop's sizes, installed into the icon theme beside the two above (not compiled in).
    for (int size : {48, 128, 256})
        ok = save(desktopIcon(size), folder, QStringLiteral("icon%1.png").arg(size),
                  QImage::Format_ARGB32) &&
             ok;
    return ok ? 0 : 1;
}
