#pragma once

#include "plan/plan_state.h"

#include <QByteArrayView>
#include <QString>

namespace quillmark {

// A plan read back from the text that planFileText writes. The plan is rebuilt by replaying the
// steps of the text through the research rules, so it is exactly the plan those steps give by
// hand, with the list of the last step selected (list 1 at level 0); the spell names of the text
// are only checked against what each step gains.
struct PlanRead {
    QString name;   // what the name line holds before its last " the "
    PlanState plan; // PlanState{} (no profession, level 0) when the read failed
    QString error;  // why the text is no plan, in words for the player, naming the source
    int line = 0;   // the line at fault (1 is the first line of the source); 0 for the whole source

    bool ok() const { return error.isEmpty(); }
};

// The largest plan text read. A plan of 31 steps takes about 2 KiB.
inline constexpr qsizetype kMaxPlanBytes = 64 * 1024;

// How the clipboard is named in messages, where a file is named by its file name.
inline constexpr const char *kClipboardSource = "The clipboard";

// Reads the bytes of a plan file; `sourceName` (the file name, "Ann.txt") begins every message.
//
// The bytes are UTF-8 when they begin with the UTF-8 byte-order mark, or when they hold bytes
// above 127 and all of them form valid UTF-8; otherwise they are Windows-1252, which is how plans
// are saved. (Windows-1252 text is valid UTF-8 only where every letter above 127 such as "Ã" is
// followed by one to three bytes of 0x80 to 0xBF, mostly symbols: "Ã©". Names are not written so.)
// Lines end in LF or CR LF; blanks at the end of a line,
// blank lines before the name line and blank lines after the last step are ignored, and so is a
// missing line end at the end of the text. Blanks around the dashes of a step line may be one or
// more (a forum page shows "  -  " as " - "); the spell must read exactly as the step gains it.
PlanRead readPlanText(QByteArrayView bytes, const QString &sourceName);

// Reads the plan file at `path`, named in messages by `shownName` (the path as the player typed
// it on the command line) or, when that is empty, by its file name. A folder, a file that cannot
// be read and a file over kMaxPlanBytes give a message of their own.
PlanRead readPlanFile(const QString &path, const QString &shownName = {});

// Reads a plan from the clipboard's text, with the rules of a plan file; blank lines around the
// plan (as when it was copied out of a forum post) are ignored. Messages begin with "The
// clipboard".
PlanRead readPlanFromClipboardText(const QString &text);

} // namespace quillmark
