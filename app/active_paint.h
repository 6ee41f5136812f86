#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace quillmark {

// A window shown anew is painted whole on its first expose, and made active just after: the
// activation gives the focus widget its frame and caret, and the window is painted a second time.
// On X11 the server's note that the window has the keyboard often arrives in the same batch of
// events as its first expose, and is handled only after that paint. Watching `window`, this holds
// the first paint after each show for one turn of the event loop while the window is not active
// yet, so that an activation already on its way is handled first and the window is drawn once,
// as it will stay. Where the activation comes with the show (Windows), nothing is held.
class PaintOnceActive : public QObject {
public:
    explicit PaintOnceActive(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintHeld();

    QWidget *m_window;
    QPointer<QWindow> m_watched; // the window's QWindow, looked up again at each show
    bool m_firstExpose = false;
    bool m_held = false;
};

} // namespace quillmark
