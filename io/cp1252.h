#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quillmark {

// Windows-1252, the ANSI code page of Western Windows, in which plan files are written. Bytes
// 0x80 to 0x9F hold the typographic characters (euro sign, curly quotes, dashes, OE); the rest
// is Latin-1. Five bytes of that range are undefined.

// The bytes of `text`; a character the code page cannot hold becomes '?', and `lossy` (when given)
// tells whether that happened.
QByteArray toWindows1252(QStringView text, bool *lossy = nullptr);

// The text of Windows-1252 bytes; an undefined byte becomes U+FFFD.
QString fromWindows1252(QByteArrayView bytes);

} // namespace quillmark
