#pragma once

#include "io/plan_finder.h"

#include <QByteArrayView>
#include <QString>

namespace quillmark {

// The largest plan text read. A plan of 31 steps takes about 2 KiB.
inline constexpr qsizetype kMaxPlanBytes = 64 * 1024;
// The largest HTML read for a plan: a page's HTML holds much besides the text it shows.
inline constexpr qsizetype kMaxPlanHtmlBytes = 4 * kMaxPlanBytes;

// How the clipboard is named in messages, where a file is named by its file name.
inline constexpr const char *kClipboardSource = "The clipboard";
// How a text dropped on the window is named in messages.
inline constexpr const char *kDroppedTextSource = "The dropped text";

// Reads the plan in the bytes of a file (findPlan says what may stand around it);
// `sourceName` (the file name, "Ann.txt") begins every message.
//
// The bytes are UTF-8 when they begin with the UTF-8 byte-order mark, or when they hold bytes
// above 127 and all of them form valid UTF-8; otherwise they are Windows-1252, which is how plans
// are saved. (Windows-1252 text is valid UTF-8 only where every letter above 127 such as "Ã" is
// followed by one to three bytes of 0x80 to 0xBF, mostly symbols: "Ã©". Names are not written so.)
// A web page saved as it stands (its text begins with a tag and closes one) reads as the text the
// page shows, as the clipboard's HTML does.
PlanRead readPlanText(QByteArrayView bytes, const QString &sourceName);

// Reads the plan file at `path`, named in messages by `shownName` (the path as the player typed
// it on the command line) or, when that is empty, by its file name. A folder, a file that cannot
// be read and a file over kMaxPlanBytes give a message of their own.
PlanRead readPlanFile(const QString &path, const QString &shownName = {});

// Reads the plan in the clipboard's text, as a file's. A clipboard that holds no plain text but
// HTML (a part of a web page, copied from some browsers) gives its text as a browser shows it
// (htmlToText). Messages begin with "The clipboard".
PlanRead readPlanFromClipboardText(const QString &text, const QString &html = {});

} // namespace quillmark
