/*
 * Lays the plan out as a captioned table and paints it to the right of a grab of the window, on a
 * tiled parchment. Gathering the two source images is kept apart from the drawing, which works
 * from those images and the plan alone. The drawing measures the texts first, sizes the image from
 * them, then paints from back to front; the result can be encoded as PNG bytes.
 */
#include "app/plan_picture.h"

#include "app/parchment.h"
#include "app/pictures.h"
#include "app/step_texts.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <array>

namespace quillmark {
namespace {

constexpr int kMargin = 12;
constexpr int kPad = 6; // between a cell's edge and its text

} // namespace

PictureParts pictureParts(QWidget *mainWindowContents)
{
    // Without a widget the window image is null, and planPicture then draws the table alone at a
    // ratio of 1.
    return {mainWindowContents ? mainWindowContents->grab().toImage() : QImage(),
            picture(QStringLiteral(":/background.png"))};
}

QImage planPicture(QWidget *mainWindowContents, const PlanState &plan)
{
    return planPicture(pictureParts(mainWindowContents), plan);
}

QImage planPicture(const PictureParts &parts, const PlanState &plan)
{
    const QImage &window = parts.window;
    // Layout below is in device-independent units; the ratio comes in again only when the image is
    // allocated.
    const qreal ratio = window.isNull() ? 1.0 : window.devicePixelRatio();
    const QSize windowSize = window.isNull() ? QSize() : window.deviceIndependentSize().toSize();

    const QFont titleFont = parchment::font(12, true);
    const QFont headFont = parchment::font(9, true);
    const QFont bodyFont = parchment::font(9, false);
    const QFontMetrics title(titleFont), head(headFont), body(bodyFont);

    const std::vector<StepTexts> rows = stepTexts(plan);
    const std::array<QString, 5> headers = {QStringLiteral("Level"), QStringLiteral("List"),
                                            QStringLiteral("Gained"), QStringLiteral("Experience"),
                                            QStringLiteral("Walls")};
    auto texts = [](const StepTexts &t) {
        return std::array<QString, 5>{QString::number(t.level), t.list,
                                      t.gained.isEmpty() ? kGainedNothing : t.gained, t.experience,
                                      t.walls};
    };
    std::array<int, 5> widths{};
    for (std::size_t c = 0; c < headers.size(); ++c)
        widths[c] = head.horizontalAdvance(headers[c]);
    for (const StepTexts &t : rows) {
        const auto cells = texts(t);
        for (std::size_t c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], body.horizontalAdvance(cells[c]));
    }
    int tableWidth = 0;
    for (int &w : widths) {
        // Padding on both sides: a widest text of 40 gives a column of 52, and drawRow takes the
        // same 12 off again.
        w += 2 * kPad;
        tableWidth += w;
    }
    const QString caption = planCaption(plan);
    // A caption wider than the columns widens the table but no column; the surplus lies to the
    // right of the last one.
    tableWidth = std::max(tableWidth, title.horizontalAdvance(caption));

    const int rowHeight = body.height() + 4;
    const int titleHeight = title.height() + 6;
    const int tableHeight = titleHeight + rowHeight * (int(rows.size()) + 1);
    // Beside a window 390 wide the table starts at 414: the window covers 12 to 401, which leaves
    // one margin between them.
    const int tableLeft = windowSize.width() + (windowSize.isEmpty() ? kMargin : 2 * kMargin);
    const QSize size(tableLeft + tableWidth + kMargin,
                     std::max(windowSize.height() + 2 * kMargin, tableHeight + 2 * kMargin));

    // At a ratio of 1.5 a size of 600 x 400 becomes 900 x 600 pixels. The ratio is set before the
    // painter begins, so that painting stays in layout units.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    // A new QImage holds uninitialised pixels, so this fill must come first; it is also what shows
    // when there is no parchment to tile.
    p.fillRect(QRect(QPoint(0, 0), size), parchment::kBackground);
    // Tiled from the corner; images, as pixmaps belong to the window's thread.
    if (const QSize tile = parts.parchment.deviceIndependentSize().toSize(); !tile.isEmpty())
        for (int y = 0; y < size.height(); y += tile.height())
            for (int x = 0; x < size.width(); x += tile.width())
                p.drawImage(x, y, parts.parchment);
    if (!window.isNull()) {
        p.drawImage(kMargin, kMargin, window);
        p.setPen(parchment::kRule);
        // The outline runs just outside the grab and hides none of its edge.
        p.drawRect(QRect(QPoint(kMargin - 1, kMargin - 1), windowSize + QSize(1, 1)));
    }

    int y = kMargin;
    p.setFont(titleFont);
    p.setPen(parchment::kDarkRed);
    p.drawText(QRect(tableLeft, y, tableWidth, titleHeight), Qt::AlignLeft | Qt::AlignTop, caption);
    y += titleHeight;

    // Each call paints at the shared y and moves it down one row, so the calls must come in table
    // order; afterwards y is the table's lower end, which the grid relies on.
    auto drawRow = [&](const std::array<QString, 5> &cells, const QFont &font, const QColor &fill,
                       bool faded) {
        p.fillRect(QRect(tableLeft, y, tableWidth, rowHeight), fill);
        p.setFont(font);
        int x = tableLeft;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Column 2 is "Gained", the one text that fades on a level without a gain.
            p.setPen(faded && c == 2 ? parchment::kFaded : parchment::kInk);
            const Qt::Alignment align =
                (c == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
            p.drawText(QRect(x + kPad, y, widths[c] - 2 * kPad, rowHeight), align, cells[c]);
            x += widths[c];
        }
        y += rowHeight;
    };
    drawRow(headers, headFont, parchment::kBackground.darker(112), false);
    const QColor panel = parchment::kPanel, alternate(200, 179, 147);
    for (std::size_t r = 0; r < rows.size(); ++r)
        drawRow(texts(rows[r]), bodyFont, r % 2 ? alternate : panel, rows[r].gained.isEmpty());

    // Grid lines over the filled rows.
    p.setPen(parchment::kRule);
    const int top = kMargin + titleHeight;
    // drawRect's outline reaches one unit past the size given, hence the - 1: with top 36 and y
    // 108 the lower line falls on 107, inside the last row.
    p.drawRect(QRect(tableLeft, top, tableWidth - 1, y - top - 1));
    int x = tableLeft;
    // Stops before the last column, whose right side is the table's border.
    for (std::size_t c = 0; c + 1 < widths.size(); ++c) {
        x += widths[c];
        p.drawLine(x, top, x, y - 1);
    }
    p.drawLine(tableLeft, top + rowHeight, tableLeft + tableWidth - 1, top + rowHeight);
    return image;
}

QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from. A null picture
    // writes nothing and gives empty bytes.
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace quillmark
