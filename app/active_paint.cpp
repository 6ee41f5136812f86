#include "app/active_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QWidget>
#include <QWindow>

namespace quillmark {

PaintOnceActive::PaintOnceActive(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool PaintOnceActive::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // Closing a window lets its native window go; the next show makes a new one, which
        // exists by the time the widget is told it is shown.
        if (event->type() == QEvent::Show) {
            m_firstExpose = true;
            if (QWindow *native = m_window->windowHandle(); native && native != m_watched) {
                m_watched = native;
                native->installEventFilter(this);
            }
        }
        return false;
    }
    if (watched != m_watched || event->type() != QEvent::Expose || !m_watched->isExposed())
        return false;
    if (m_held)
        return true; // painted whole once the held paint comes
    if (!m_firstExpose)
        return false;
    m_firstExpose = false;
    if (m_window->isActiveWindow())
        return false;
    m_held = true;
    QMetaObject::invokeMethod(this, &PaintOnceActive::paintHeld, Qt::QueuedConnection);
    return true;
}

void PaintOnceActive::paintHeld()
{
    m_held = false;
    if (!m_watched || !m_watched->isExposed() || !m_window->isVisible())
        return;
    QExposeEvent whole(QRegion(QRect(QPoint(), m_window->size())));
    QCoreApplication::sendEvent(m_watched, &whole);
}

} // namespace quillmark
