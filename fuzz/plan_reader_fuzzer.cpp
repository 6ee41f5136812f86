// The plan reader on any file contents. Besides crashes, hangs and sanitizer reports it stops on a
// broken rule:
// - a failed read names the source (and its line, which lies inside the text) and gives no plan;
// - a plan that reads back is one the rules allow, and saving it gives a text that reads back to
//   the same plan and name and saves again to the same bytes (for a name that holds no marks a
//   forum or a page would read as markup, saved under a plain name otherwise); pasted with blank
//   lines around it, that text gives the same plan again;
// - the plan's code and its forum copies read back to the same plan;
// - valid UTF-8 reads the same from the clipboard as from a file, faults and all.
//
// Input: the file's bytes.

#include "io/cp1252.h"
#include "io/forum_copy.h"
#include "io/plan_code.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmark;

namespace {

const QString kSource = QStringLiteral("Fuzz.txt");

[[noreturn]] void fail(const char *rule, const PlanRead &read, const QString &detail = {})
{
    std::fprintf(stderr,
                 "broken rule: %s\n  error  \"%s\" (line %d)\n  name   \"%s\"\n  detail %s\n", rule,
                 read.error.toUtf8().constData(), read.line, read.name.toUtf8().constData(),
                 detail.toUtf8().constData());
    std::abort();
}

bool isAscii(QByteArrayView bytes)
{
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) > 0x7F)
            return false;
    return true;
}

void checkFailure(const PlanRead &read, const QString &source, QByteArrayView text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const qsizetype end = lineEndAt(text, i)) {
            ++lines;
            i += end - 1;
        }
    if (read.line < 0 || read.line > lines)
        fail("the line at fault lies inside the text", read);
    const QString start = read.line > 0 ? source + QStringLiteral(", line %1: ").arg(read.line)
                                        : source + QLatin1Char(' ');
    if (!read.error.startsWith(start) &&
        !(read.line == 0 && read.error.startsWith(source + QStringLiteral(": "))))
        fail("the message begins with the source and the line", read, start);
    if (!read.name.isEmpty() || !(read.plan == PlanState{}))
        fail("a failed read gives no plan", read);
}

bool markupIn(const QString &name)
{
    for (const QChar c : name)
        if (QStringView(u"[]*_`<|&>#").contains(c))
            return true;
    // A list's bullet, as the reader takes it at the start of a line: a dash or a plus before a
    // blank (a space, a tab or a no-break space).
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x00A0); };
    return name.size() >= 2 && (name[0] == u'-' || name[0] == u'+') && blank(name[1]);
}

void checkPlan(const PlanRead &read)
{
    const PlanState &plan = read.plan;
    if (plan.level != int(plan.recorder.size()) || plan.level > kMaxLevel ||
        (plan.level > 0 && plan.selected != plan.recorder.back()))
        fail("the plan is one research steps give", read);

    // Marks of BBCode, Markdown and HTML in a name are read as such where they stand around it.
    const QString name = markupIn(read.name) ? QStringLiteral("Fuzz") : read.name;
    const QByteArray saved = planFileText(plan, name);
    const PlanRead again = readPlanText(saved, kSource);
    if (!again.ok())
        fail("a saved plan reads back", again, QString::fromLatin1(saved));
    if (!(again.plan == plan))
        fail("a saved plan reads back to the same plan", again, QString::fromLatin1(saved));
    // The name and the bytes come back where the file's single bytes hold the name and do not
    // read as UTF-8 (the reader takes such bytes for UTF-8, as they nearly always are).
    const QByteArray nameBytes = name.toLatin1();
    const bool kept = QString::fromLatin1(nameBytes) == name &&
                      (isAscii(nameBytes) || !QByteArrayView(nameBytes).isValidUtf8());
    if (kept && again.name != name)
        fail("a saved name reads back", again, name);
    if (kept && planFileText(again.plan, again.name) != saved)
        fail("saving what was read back gives the same bytes", again, QString::fromLatin1(saved));

    const QString post = QStringLiteral("\n \n") + fromWindows1252(saved) + QStringLiteral("\n\n");
    const QString copies[] = {post, planCode(plan), forumCopy(plan, name, ForumMarkup::BBCode),
                              forumCopy(plan, name, ForumMarkup::Markdown)};
    for (const QString &copy : copies) {
        const PlanRead pasted = readPlanFromClipboardText(copy);
        if (!pasted.ok() || !(pasted.plan == plan))
            fail("a copy of the plan reads back to the same plan", pasted, copy);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const PlanRead read = readPlanText(bytes, kSource);
    if (read.ok())
        checkPlan(read);
    else
        checkFailure(read, kSource, bytes);

    // Every character as the bytes have it: QString::fromUtf8 would drop a leading mark.
    const QString text =
        QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(bytes);
    const PlanRead pasted = readPlanFromClipboardText(text);
    const QString clipboard = QLatin1String(kClipboardSource);
    if (!pasted.ok())
        checkFailure(pasted, clipboard, bytes);

    if (bytes.isValidUtf8()) {
        if (pasted.ok() != read.ok() || pasted.line != read.line || pasted.name != read.name ||
            !(pasted.plan == read.plan) ||
            pasted.error.mid(clipboard.size()) != read.error.mid(kSource.size()))
            fail("UTF-8 text reads the same from the clipboard", pasted, read.error);
    }
    return 0;
}
