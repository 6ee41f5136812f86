#pragma once

#include "plan/plan_state.h"

#include <QByteArray>
#include <QImage>

class QWidget;

namespace quillmark {

// What a plan's picture takes from the screens, which only the window's thread may touch:
// `mainWindowContents` as it stands on screen (grabbed, so exactly what the player sees) and the
// parchment behind it, sharp at the screen's scale.
struct PictureParts {
    QImage window;
    QImage parchment;
};
PictureParts pictureParts(QWidget *mainWindowContents);

// A picture of the plan for posting in a forum: the window of `parts` and beside it the whole
// plan, level by level: the list, what each step gained, the experience and walls of the level.
// Ready to be written as a PNG or put on the clipboard. Drawn on any thread.
QImage planPicture(const PictureParts &parts, const PlanState &plan);
QImage planPicture(QWidget *mainWindowContents, const PlanState &plan);

// The picture as the bytes of a PNG file.
QByteArray pngBytes(const QImage &picture);

} // namespace quillmark
