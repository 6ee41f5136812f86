#include "app/plain_label.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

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
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawStaticText(QPointF(x, y), m_static);
}

} // namespace quillmark
