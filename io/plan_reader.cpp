#include "io/plan_reader.h"

#include "io/cp1252.h"
#include "io/utf8.h"
#include "plan/replay.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <vector>

namespace quillmark {
namespace {

// Blanks: what a text editor or a web page puts between words. A forum page turns a run of blanks
// into no-break spaces so that they are not collapsed.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x00A0); }

// The line without its line end and the blanks before it. A doubled CR, as a CR LF text gets from
// one conversion too many, goes with them.
QString trimmedEnd(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && (isBlank(line.at(end - 1)) || line.at(end - 1) == u'\r'))
        --end;
    line.truncate(end);
    return line;
}

PlanRead failed(const QString &message, int line = 0)
{
    PlanRead read;
    read.error = message;
    read.line = line;
    return read;
}

PlanRead failedAt(const QString &source, int line, const QString &what)
{
    // One pass over the pattern: a "%1" in a file name or a spell stays as it is.
    return failed(QStringLiteral("%1, line %2: %3").arg(source, QString::number(line), what), line);
}

// Why a line (line end and final blanks already taken off) is not plain text; empty when it is.
QString textFault(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\0')
            return QStringLiteral("this line holds a NUL byte; a plan is plain text.");
        if (c != u'\t' && c.category() == QChar::Other_Control)
            return QStringLiteral("this line holds a control character (code %1); a plan is "
                                  "plain text.")
                .arg(c.unicode());
        if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return QStringLiteral("this line holds a broken character (half of a character "
                                  "pair); a plan is plain text.");
    }
    return {};
}

// The bytes to which Windows-1252 gives no character.
bool isUndefinedInWindows1252(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// "a Magician", "an Arcanist".
QString withArticle(const QString &profession)
{
    return (profession.startsWith(u'A') ? QStringLiteral("an ") : QStringLiteral("a ")) +
           profession;
}

// "Fire Law, Earth Law, Elemental Shields or Ice Law".
QString listNames(const ProfessionInfo &profession)
{
    QStringList names;
    for (int slot = 1; slot <= profession.listCount; ++slot)
        names << qs(profession.lists[slot - 1]->caption).trimmed();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// One research line: "Level 3  -  Fire Law  -  Fire Bolt 1", or with an empty spell
// "Level 5  -  Fire Law  -" once its final blanks are gone.
const QRegularExpression &stepPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[ \\t\\x{00A0}]*Level[ \\t\\x{00A0}]+([0-9]+)[ \\t\\x{00A0}]+-"
                       "[ \\t\\x{00A0}]+(.+?)[ \\t\\x{00A0}]+-(?:[ \\t\\x{00A0}]+(.*))?$"));
    return pattern;
}

struct Step {
    int line;
    int slot;
    QString list; // as the line names it
    QString spell;
};

// Reads the plan from its lines, each already without its line end and final blanks and known to
// be plain text. `lines[0]` is line 1 of the source.
PlanRead readLines(const QString &source, const QStringList &lines)
{
    const qsizetype count = lines.size();
    qsizetype i = 0;
    while (i < count && lines[i].isEmpty())
        ++i;
    if (i == count)
        return failed(QStringLiteral("%1 holds no plan: there is no text in it.").arg(source));

    // The name line. Only the last " the " counts, so a name may hold one ("Ann the Bold").
    const int nameLine = int(i) + 1;
    const QString &first = lines[i];
    const qsizetype the = first.lastIndexOf(QLatin1String(" the "));
    if (the < 0)
        return failedAt(source, nameLine,
                        QStringLiteral("this line should name the character and the profession, "
                                       "such as \"Ann the Magician\"."));
    const QString name = first.left(the);
    const QString professionText = first.mid(the + 5);
    const ProfessionInfo *profession = nullptr;
    for (const ProfessionInfo &p : professions())
        if (professionText == qs(p.name))
            profession = &p;
    if (!profession)
        return failedAt(source, nameLine,
                        QStringLiteral("\"%1\" is not a profession: a plan is for a Magician, "
                                       "Cleric, Mentalist or Arcanist.")
                            .arg(professionText));
    const QString professionName = qs(profession->name);

    // The steps: the lines after the name line up to the first blank line. The first fault found
    // here is reported only if no step before it fails when it is replayed.
    std::vector<Step> steps;
    std::vector<int> researched;
    PlanRead lineFault;
    for (++i; i < count && !lines[i].isEmpty(); ++i) {
        const int number = int(i) + 1;
        const int expected = int(steps.size()) + 1;
        const QRegularExpressionMatch match = stepPattern().match(lines[i]);
        if (!match.hasMatch()) {
            lineFault = failedAt(
                source, number,
                expected > kMaxLevel
                    ? QStringLiteral("there is text after the last step of the plan, at level "
                                     "31; only blank lines may follow it.")
                    : QStringLiteral("this line should be the step of level %1, in the form "
                                     "\"Level %1  -  <list>  -  <spell>\".")
                          .arg(expected));
            break;
        }
        bool isNumber = false;
        const int level = match.captured(1).toInt(&isNumber);
        if (!isNumber || level > kMaxLevel) {
            lineFault = failedAt(source, number,
                                 QStringLiteral("there is no level %1: a plan goes up to level "
                                                "31.")
                                     .arg(match.captured(1)));
            break;
        }
        if (expected > kMaxLevel) {
            lineFault = failedAt(source, number,
                                 QStringLiteral("the plan has reached level 31, the highest "
                                                "level, so no step can follow."));
            break;
        }
        if (level != expected) {
            lineFault = failedAt(source, number,
                                 level > expected
                                     ? QStringLiteral("level %1 is missing: this line is level %2.")
                                           .arg(expected)
                                           .arg(level)
                                     : QStringLiteral("level %1 should come next, not level %2.")
                                           .arg(expected)
                                           .arg(level));
            break;
        }
        const QString list = match.captured(2);
        int slot = 0;
        for (int s = 1; s <= profession->listCount; ++s)
            if (list == qs(profession->lists[s - 1]->caption).trimmed())
                slot = s;
        if (slot == 0) {
            lineFault = failedAt(source, number,
                                 QStringLiteral("\"%1\" is not %2 list: %3 researches %4.")
                                     .arg(list, withArticle(professionName),
                                          withArticle(professionName), listNames(*profession)));
            break;
        }
        steps.push_back({number, slot, list, match.captured(3)});
        researched.push_back(slot);
    }
    if (lineFault.ok()) {
        for (; i < count; ++i)
            if (!lines[i].isEmpty()) {
                lineFault = failedAt(source, int(i) + 1,
                                     QStringLiteral("there is text after the end of the plan: "
                                                    "the plan ends at its first blank line, and "
                                                    "only blank lines may follow."));
                break;
            }
    }

    // The steps through the rules; what each one gains is the record's next entry of its list.
    ReplayResult replayed = replay(profession->profession, researched);
    const std::size_t taken =
        replayed.ok() ? researched.size() : std::size_t(replayed.failedStep - 1);
    std::array<std::size_t, kSlots> used{};
    for (std::size_t k = 0; k < taken; ++k) {
        const Step &step = steps[k];
        const QString gained = qs(replayed.plan.spellgot[step.slot - 1][used[step.slot - 1]++]);
        if (step.spell == gained)
            continue;
        QString what;
        if (gained.isEmpty())
            what = QStringLiteral("\"%1\" gains nothing at this step, not %2.")
                       .arg(step.list, step.spell);
        else if (step.spell.isEmpty())
            what = QStringLiteral("\"%1\" gains %2 at this step, but the line names no spell.")
                       .arg(step.list, gained);
        else
            what = QStringLiteral("\"%1\" gains %2 at this step, not %3.")
                       .arg(step.list, gained, step.spell);
        return failedAt(source, step.line, what);
    }
    if (!replayed.ok()) {
        const Step &step = steps[std::size_t(replayed.failedStep - 1)];
        // The lines were checked for everything else a step can fail on.
        return failedAt(source, step.line,
                        replayed.failure == ResearchOutcome::ListFull
                            ? QStringLiteral("\"%1\" is already full: no research step goes "
                                             "into it any more.")
                                  .arg(step.list)
                            : QStringLiteral("this step cannot be researched."));
    }
    if (!lineFault.ok())
        return lineFault;

    PlanRead read;
    read.name = name;
    read.plan = std::move(replayed.plan);
    return read;
}

// The lines of `text` split at LF, each without its line end and final blanks; a fault in the
// first line that is not plain text goes into `fault`.
QStringList plainLines(QStringView text, const QString &source, PlanRead &fault)
{
    QStringList lines;
    for (const QStringView piece : text.split(u'\n')) {
        lines << trimmedEnd(piece.toString());
        const QString what = textFault(lines.back());
        if (!what.isEmpty()) {
            fault = failedAt(source, int(lines.size()), what);
            break;
        }
    }
    return lines;
}

} // namespace

PlanRead readPlanText(QByteArrayView bytes, const QString &sourceName)
{
    if (bytes.size() > kMaxPlanBytes)
        return failed(
            QStringLiteral("%1 is larger than 64 KiB: too large for a plan file.").arg(sourceName));
    // The mark of UTF-16 also reads as two letters in Windows-1252, but UTF-16 text of a plan
    // holds NUL bytes, which Windows-1252 text never does.
    if ((bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) && bytes.contains('\0'))
        return failed(QStringLiteral("%1 is saved as UTF-16 (Unicode) text; a plan file is read "
                                     "only as Windows-1252 (ANSI) or UTF-8 text.")
                          .arg(sourceName));
    // The UTF-8 mark counts only when UTF-8 text follows it. The same three bytes are "ï»¿" in
    // Windows-1252, and a name may begin with them; its plan saves and reads back as it was.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") && bytes.sliced(3).isValidUtf8();
    if (marked)
        bytes = bytes.sliced(3);
    bool aboveAscii = false;
    for (const char b : bytes)
        aboveAscii = aboveAscii || static_cast<unsigned char>(b) > 0x7F;
    const bool utf8 = marked || (aboveAscii && bytes.isValidUtf8());

    // A byte that is no character is reported with its line.
    int number = 1;
    for (qsizetype start = 0; start <= bytes.size(); ++number) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = bytes.sliced(start, end - start);
        for (const char b : line)
            if (!utf8 && isUndefinedInWindows1252(static_cast<unsigned char>(b)))
                return failedAt(
                    sourceName, number,
                    QStringLiteral("this line holds the byte 0x%1, which is a character neither "
                                   "in Windows-1252 nor in UTF-8; a plan is plain text.")
                        .arg(QString::number(static_cast<unsigned char>(b), 16).toUpper()));
        start = end + 1;
    }
    // A second mark is a character of the text (QString::fromUtf8 would drop it), as it is when
    // the same text comes from the clipboard.
    QString text;
    if (utf8)
        text = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
                   .decode(bytes);
    else
        text = fromWindows1252(bytes);

    PlanRead fault;
    const QStringList lines = plainLines(text, sourceName, fault);
    return fault.ok() ? readLines(sourceName, lines) : fault;
}

PlanRead readPlanFile(const QString &path)
{
    const QFileInfo info(path);
    const QString source = info.fileName().isEmpty() ? path : info.fileName();
    if (info.isDir())
        return failed(QStringLiteral("%1 is a folder, not a plan file.").arg(source));
    // A pipe or a device would be read forever, or wait for a writer.
    if (info.exists() && !info.isFile())
        return failed(QStringLiteral("%1 is not a plain file, so it holds no plan.").arg(source));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("%1 cannot be read (%2).").arg(source, file.errorString()));
    if (file.size() > kMaxPlanBytes)
        return failed(
            QStringLiteral("%1 is larger than 64 KiB: too large for a plan file.").arg(source));
    // One byte more than a plan may hold, in case the file grew since its size was taken.
    const QByteArray bytes = file.read(kMaxPlanBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("%1 cannot be read (%2).").arg(source, file.errorString()));
    return readPlanText(bytes, source);
}

PlanRead readPlanFromClipboardText(const QString &text)
{
    const QString source = QLatin1String(kClipboardSource);
    // A UTF-8 plan is at most 64 KiB, and no character takes fewer bytes than one UTF-16 unit.
    if (text.size() > kMaxPlanBytes || text.toUtf8().size() > kMaxPlanBytes)
        return failed(
            QStringLiteral("%1 holds more than 64 KiB of text: too much for a plan.").arg(source));
    QStringView view(text);
    // Text copied out of a UTF-8 file can bring the file's byte-order mark along.
    if (view.startsWith(QChar(0xFEFF)))
        view = view.sliced(1);
    PlanRead fault;
    const QStringList lines = plainLines(view, source, fault);
    return fault.ok() ? readLines(source, lines) : fault;
}

} // namespace quillmark
