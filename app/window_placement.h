#pragma once

#include <QSize>
#include <optional>

class QWidget;

namespace quillmark {

// Puts `window` (the steps window, a dialog) beside `owner`, the main window: to its right where
// the screen has room, else to its left; else narrowed to the wider of the two rooms where the
// window can be that narrow; else over the owner's lists, left of the screen x `clearOf` (where
// its spell box begins). Never larger than the screen, so that every button of it can be reached
// at any scale. `size`, when given, is the size the window is to take, in place of its own: it
// is resized once, where it is placed.
void placeBeside(QWidget *window, const QWidget *owner, int clearOf,
                 const std::optional<QSize> &size = {});

} // namespace quillmark
