#pragma once

#include "plan/plan_state.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quillmark {

// A plan read out of a text. The plan is rebuilt by replaying the steps of the text through the
// research rules, so it is exactly the plan those steps give by hand, with the list of the last
// step selected (list 1 at level 0); the spells a line names are only checked against what its
// step gains.
struct PlanRead {
    QString name;   // the name line's name, without blanks around it; empty where there is none
    PlanState plan; // PlanState{} (no profession, level 0) when the read failed
    QString error;  // why the text is no plan, in words for the player, naming the source
    int line = 0;   // the line at fault (1 is the first line of the source); 0 for the whole source
    QString note;   // what the player should know of a plan that was read (a second plan left out)

    bool ok() const { return error.isEmpty(); }
};

// Finds the first plan in `text`, which may be a forum post, a chat log or a mail, and reads it.
//
// A plan is a name line ("Ann the Magician", or the profession alone, as a printout has it),
// then its steps, one a line from level 1 on ("Level 1  -  Fire Law  -  Fire Arrow 1"). Around
// it anything may stand; the plan ends at the first line after its steps that is no step. Read
// through:
// - line ends of CR LF, LF or CR alone; blanks (tabs, no-break spaces) around a line;
// - quote marks before a line (">", "> >", "|"), BBCode tags ([code], [quote=...], [b], [list]
//   and [*], [table] with [td] cells), Markdown (code fences, "- " bullets, headings, **bold**,
//   tables of "|" cells and their rule lines);
// - the word "level", professions, lists and spells in any case; the columns of a step apart by
//   two or more blanks, a tab, " - ", ":" or "|"; a table row needs no word "level" before its
//   number; a step without its spell column (the rules know what it gains);
// - a spell column cut by a mail's hard wrap and continued on the next line.
// Strict: every step is replayed through the rules. A step the rules refuse, a spell that is not
// what the step gains, a level out of turn and a list the profession lacks are refused with the
// line, as is a line that holds a control character. A second plan is left out, and `note` says
// so. Without a name line the name is empty and the profession is that of the steps' lists.
//
// One pass over the text, a constant amount of work per character: the time taken grows with
// the length of the text alone, whatever its shape.
PlanRead findPlan(QStringView text, const QString &source);

// The length of the line end at `i` in `text`: 2 for CR LF, 3 for CR CR LF (a CR LF text that went
// through one conversion too many), 1 for LF or a CR alone; 0 where no line ends. Bytes and text
// count their lines alike.
inline char16_t unitAt(QStringView text, qsizetype i) { return text[i].unicode(); }
inline char16_t unitAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}
template <typename View> qsizetype lineEndAt(View text, qsizetype i)
{
    const char16_t c = unitAt(text, i);
    if (c == u'\n')
        return 1;
    if (c != u'\r')
        return 0;
    if (i + 1 < text.size() && unitAt(text, i + 1) == u'\n')
        return 2;
    if (i + 2 < text.size() && unitAt(text, i + 1) == u'\r' && unitAt(text, i + 2) == u'\n')
        return 3;
    return 1;
}

} // namespace quillmark
