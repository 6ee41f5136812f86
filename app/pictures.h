#pragma once

#include <QImage>
#include <QString>

namespace quillmark {

// The resource picture `name` (":/research.png") as the screens need it: its drawing at 2x
// (name@2x.png, with a device pixel ratio of 2) where a screen has more than one device pixel
// to a unit, so that pictures stay sharp at 125 % to 200 %; the picture itself at 100 %, shown
// from the pixels compiled in (assets/pixels.h) where it is among them.
QImage picture(const QString &name);

} // namespace quillmark
