#pragma once

#include "plan/plan_state.h"

#include <QByteArray>
#include <QImage>

class QWidget;

namespace quillmark {

// A picture of the plan for posting in a forum: `mainWindowContents` as it stands on screen
// (grabbed, so exactly what the player sees) and beside it the whole plan, level by level: the
// list, what each step gained, the experience and walls of the level. Ready to be written as a
// PNG or put on the clipboard.
QImage planPicture(QWidget *mainWindowContents, const PlanState &plan);

// The picture as the bytes of a PNG file.
QByteArray pngBytes(const QImage &picture);

} // namespace quillmark
