/*
 * Works out a client size and a frame position for a window from its owner's frame and the
 * screen's available area, then resizes before moving.
 */
#include "app/window_placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quillmark {

void placeBeside(QWidget *window, const QWidget *owner, int clearOf,
                 const std::optional<QSize> &size)
{
    constexpr int kGap = 8;
    const QRect frame = owner->frameGeometry();
    const QScreen *where = owner->screen();
    if (!where) {
        if (size && *size != window->size())
            window->resize(*size);
        window->move(frame.right() + 1 + kGap, frame.top());
        return;
    }
    // QRect's right() and bottom() are the last pixel inside, hence the + 1 wherever the first
    // pixel beyond is meant.
    const QRect screen = where->availableGeometry();
    // The title bar and borders round a window; before it is first shown, this window's.
    const QSize border = window->isVisible() ? window->frameGeometry().size() - window->size()
                                             : frame.size() - owner->size();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    QSize wanted =
        size.value_or(window->size()).boundedTo(screen.size() - border).expandedTo(least);
    // Rooms are client widths, as resize() excludes the frame that move() positions:
    // screen.right() 1919, frame.right() 999 and a border of 2 leave 910.
    const int roomRight = screen.right() - frame.right() - kGap - border.width();
    const int roomLeft = frame.left() - kGap - screen.left() - border.width();
    const int right = frame.right() + 1 + kGap;
    auto leftOf = [&](int width) { return frame.left() - kGap - border.width() - width; };
    int x = right;
    if (wanted.width() <= roomRight) {
        x = right;
    } else if (wanted.width() <= roomLeft) {
        x = leftOf(wanted.width());
    } else if (least.width() <= std::max(roomRight, roomLeft)) {
        // Wider than both rooms here, so this only ever narrows; a tie goes right.
        wanted.setWidth(std::max(roomRight, roomLeft));
        x = roomRight >= roomLeft ? right : leftOf(wanted.width());
    } else {
        const int clear = clearOf - kGap - screen.left() - border.width();
        // The minimum width wins even where `clear` is smaller or negative.
        wanted.setWidth(std::max(least.width(), std::min(wanted.width(), clear)));
        x = screen.left();
    }
    // The inner max keeps clamp's upper bound from falling below its lower one, which would be
    // undefined; a too tall window starts at the screen's top.
    const int y =
        std::clamp(frame.top(), screen.top(),
                   std::max(screen.top(), screen.bottom() + 1 - wanted.height() - border.height()));
    if (wanted != window->size())
        window->resize(wanted);
    window->move(x, y);
}

} // namespace quillmark
