#pragma once

#include "plan/plan_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmark {

// The research lines of a plan, one per level in the order of the record, without line ends:
// indent + "Level " + level + "  -" + list caption + "  -  " + spell. The list caption keeps its
// two leading blanks, which gives "Level 1  -  Fire Law  -  Fire Arrow 1". Each slot has its own
// counter into its record entries, so the second step on a slot takes its second entry.
QStringList researchLines(const PlanState &plan, const QString &indent = {});

// The indent of the research lines in a printout: eight blanks.
inline constexpr const char *kPrintIndent = "        ";

// The bytes of a plan file: "<name> the <profession>", the research lines, every line ending in
// CR LF, then one more CR LF. The name is kept whole here; only the file name is cut. Single-byte
// text in Windows-1252, the ANSI code page of Western Windows; a character it cannot hold becomes
// '?', and `lossy` (when given) tells whether that happened.
QByteArray planFileText(const PlanState &plan, const QString &name, bool *lossy = nullptr);

// The printout, line by line: four empty lines, eight blanks and the profession, then the research
// lines indented by eight blanks. The printer draws these one under another.
QStringList printoutLines(const PlanState &plan);
// The same lines as one text, every line ending in CR LF.
QString printoutText(const PlanState &plan);

// The name proposed in the name box: the first eight characters of the profession ("Mentalis").
QString proposedPlanName(Profession profession);
// The prompt of the name box; the CR separates its two lines.
QString planNamePrompt(Profession profession);

// Whether an entered name can name a plan file. Only the first eight characters become the file
// name, and they must make a plain file name in the program directory on Windows and Linux alike.
// The whole name goes into the file's first line, so it may hold no control character anywhere: a
// pasted line break would forge lines of the plan.
struct NameCheck {
    QString fileName; // the cut name and ".txt" when the name is usable
    QString error;    // otherwise why not, ready to show the player
    bool ok() const { return error.isEmpty(); }
};
NameCheck checkPlanName(const QString &entered);

// The first eight characters of a name; a character outside the Basic Multilingual Plane counts as
// one and is never split.
QString cutPlanName(const QString &entered);

// Why a plan whose name is so long that its file would be larger than File > Open reads is not
// saved.
QString tooLongNameMessage();

// The overwrite question, naming the file that would really be replaced ("Christop.txt").
QString overwriteQuestion(const QString &fileName);
// "Saved as " and the path, with the platform's own separators.
QString savedMessage(const QString &path);
// The same, and when `lossy` (planFileText had to write '?' for some characters of the name) a
// second paragraph that says so.
QString savedMessage(const QString &path, bool lossy);

QString planFilePath(const QString &programDir, const QString &fileName);

// Whether `path` is a symbolic link (a dangling one too) or a junction: saving there would write
// wherever it points, outside the program's folder.
bool isLink(const QString &path);

// What a safe write puts on disk, for its messages.
enum class Written { Plan, Picture };

// The message refusing to save at `path` because a link is there, naming the file; empty when no
// link is there. The save command shows it instead of the overwrite question.
QString linkRefusal(const QString &path, Written what = Written::Plan);

enum class WriteMode {
    Replace,   // the player agreed to replace a file of that name, or there is none
    CreateNew, // only a file that is not there yet is made; one found there is left alone
};

struct WriteResult {
    bool ok = false;
    QString message;     // names the file and the reason when ok is false
    bool exists = false; // CreateNew found a file of that name (made meanwhile by another program)
};

// Writes the whole text or nothing: the old file of that name stays as it was when anything fails,
// and no partial file is left behind. Never writes through a link: a link at `path` is refused
// with linkRefusal's message, and nothing changes. A file that is replaced keeps its permissions
// (where the user may not write to it, it is refused as it stands). CreateNew makes the file
// exclusively (O_EXCL, CREATE_NEW on Windows): when a file of that name is there, nothing is
// written and `exists` says so, with no message, so that the caller can ask before replacing it.
WriteResult writeFileSafely(const QString &path, const QByteArray &bytes, Written what,
                            WriteMode mode = WriteMode::Replace);
inline WriteResult writePlanFile(const QString &path, const QByteArray &text,
                                 WriteMode mode = WriteMode::Replace)
{
    return writeFileSafely(path, text, Written::Plan, mode);
}

} // namespace quillmark
