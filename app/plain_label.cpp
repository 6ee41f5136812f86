/*
 * Draws and measures labels while redoing as little text layout as possible. PlainLabel paints its
 * text from a QStaticText that is laid out again only when the text or font differs from the last
 * one used; pictures are copied piece by piece, and wrapped, framed or rich labels go to QLabel.
 * WrappedLabel leaves painting to QLabel and instead answers size questions from a short list of
 * remembered looks, which event() empties when the style, font or screen changes.
 */
#include "app/plain_label.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace quillmark {

void PlainLabel::paintEvent(QPaintEvent *event)
{
    // Word-wrapped or rich text and frames are QLabel's own business.
    if (wordWrap() || frameWidth() > 0 || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    if (const QPixmap picture = pixmap(); !picture.isNull()) {
        // Only the parts that need it: a spell box is repainted under every row that changes.
        const QRect at =
            QStyle::alignedRect(layoutDirection(), alignment(),
                                picture.deviceIndependentSize().toSize(), contentsRect());
        QPainter painter(this);
        const qreal ratio = picture.devicePixelRatio();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, devicePixelRatioF() != ratio);
        for (const QRect &r : event->region()) {
            // The source rectangle is in the pixmap's own pixels: with a ratio of 2 and the
            // picture at (10, 5), the 4 by 4 strip at (12, 7) comes from (4, 4), 8 by 8.
            const QRectF from = QRectF(r.translated(-at.topLeft()));
            painter.drawPixmap(QRectF(r), picture,
                               QRectF(from.topLeft() * ratio, from.size() * ratio));
        }
        // A picture that takes the keyboard focus (the research button) shows when it has it.
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = at.adjusted(2, 2, -2, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
        return;
    }
    const QString shown = text();
    if (shown.isEmpty())
        return;
    if (shown != m_laidOut || font() != m_laidOutFont) {
        m_static.setText(shown);
        m_static.setTextFormat(Qt::PlainText);
        m_static.setPerformanceHint(QStaticText::AggressiveCaching);
        m_static.prepare(QTransform(), font());
        m_laidOut = shown;
        m_laidOutFont = font();
    }
    const QRect area = contentsRect();
    const QSizeF size = m_static.size();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal x = area.left();
    // QRect::right() is left plus width minus one, hence the + 1: in an area 100 wide from 0, text
    // 30 wide starts at 70, or at 35 when centred.
    if (align & Qt::AlignRight)
        x = area.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = area.left() + (area.width() - size.width()) / 2;
    qreal y = area.top();
    if (align & Qt::AlignBottom)
        y = area.bottom() + 1 - size.height();
    else if (align & Qt::AlignVCenter)
        y = area.top() + (area.height() - size.height()) / 2;

    QPainter painter(this);
    painter.setFont(font());
    // The colour is set on each paint and is no part of the kept layout, so a recoloured row needs
    // no new layout.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawStaticText(QPointF(x, y), m_static);
}

WrappedLabel::WrappedLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

WrappedLabel::Sizes &WrappedLabel::sizes() const
{
    // Comes first because polishing can change the font and, through event(), clear m_sizes, which
    // would invalidate an iterator taken earlier.
    ensurePolished();
    Look look{text(),
              font(),
              margin(),
              indent(),
              int(alignment()),
              wordWrap(),
              int(textFormat()),
              contentsMargins(),
              frameWidth(),
              buddy() != nullptr,
              minimumSize(),
              maximumWidth()};
    const auto found = std::find_if(m_sizes.begin(), m_sizes.end(),
                                    [&](const Sizes &s) { return s.look == look; });
    if (found != m_sizes.end()) {
        // Moves the match to the front and shifts those before it back by one: A B C with C found
        // becomes C A B.
        std::rotate(m_sizes.begin(), found, found + 1);
        return m_sizes.front();
    }
    // A few looks: a caption that goes back and forth between two texts finds both.
    constexpr std::size_t kLooks = 4;
    if (m_sizes.size() == kLooks)
        m_sizes.pop_back();
    // The calls name QLabel because this class's own sizeHint and minimumSizeHint come back to
    // sizes() and would recurse without end.
    Sizes made{std::move(look), QLabel::sizeHint(), QLabel::minimumSizeHint(), {}};
    m_sizes.insert(m_sizes.begin(), std::move(made));
    return m_sizes.front();
}

int WrappedLabel::heightForWidth(int width) const
{
    Sizes &kept = sizes();
    for (const auto &[w, h] : kept.heights)
        if (w == width)
            return h;
    const int height = QLabel::heightForWidth(width);
    // The widths of a window being resized come one after another: the latest few are kept.
    constexpr std::size_t kWidths = 8;
    // Drops the width added longest ago, at the front; a hit above does not reorder them.
    if (kept.heights.size() == kWidths)
        kept.heights.erase(kept.heights.begin());
    kept.heights.emplace_back(width, height);
    return height;
}

QSize WrappedLabel::sizeHint() const { return sizes().hint; }

QSize WrappedLabel::minimumSizeHint() const { return sizes().least; }

bool WrappedLabel::event(QEvent *event)
{
    switch (event->type()) {
    // What changes the measures of the same text.
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::LayoutDirectionChange:
    case QEvent::PolishRequest:
    case QEvent::Polish:
        m_sizes.clear();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

} // namespace quillmark
