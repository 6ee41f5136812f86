// The plan name check on any text the name box could return. A name it accepts becomes a file
// name; the target checks that the file lands directly in the program directory, and really
// writes it into a scratch program directory to see that nothing is created anywhere else.
//
// Input: first byte even: the rest is UTF-8 (invalid sequences become U+FFFD, as from the
// keyboard); odd: the rest is UTF-16LE, lone surrogates and all.

#include "io/plan_file.h"
#include "scratch.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quillmark;

namespace {

[[noreturn]] void fail(const char *rule, const QString &entered, const QString &detail = {})
{
    std::fprintf(stderr, "broken rule: %s\n  name   \"%s\" (UTF-16:", rule,
                 entered.toUtf8().constData());
    for (QChar c : entered)
        std::fprintf(stderr, " %04x", c.unicode());
    std::fprintf(stderr, ")\n  detail %s\n", detail.toUtf8().constData());
    std::abort();
}

// <scratch>/Quill mark/program: the program directory, with a parent that must stay empty.
struct Scratch : fuzz::ScratchRoot {
    QString program = make(QStringLiteral("Quill mark/program"), "a scratch program directory");
    QString parent = QFileInfo(program).path();

    // Every file and folder under the scratch root but the program directory and its parent.
    QStringList entries() const
    {
        QStringList found;
        QDirIterator it(root.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path != parent && path != program)
                found << path;
        }
        return found;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    QString entered;
    if (data[0] % 2 == 0) {
        entered = QString::fromUtf8(bytes, qsizetype(size - 1));
    } else {
        // Copied unit by unit as they stand: no conversion that would mend a lone surrogate.
        entered = QString(qsizetype((size - 1) / 2), Qt::Uninitialized);
        std::memcpy(entered.data(), bytes, std::size_t(entered.size()) * sizeof(QChar));
    }

    const NameCheck check = checkPlanName(entered);
    if (check.ok() == check.fileName.isEmpty())
        fail("a check gives either a file name or a reason", entered, check.error);
    if (!check.ok())
        return 0;
    if (check.fileName != cutPlanName(entered) + QStringLiteral(".txt"))
        fail("the file name is the first eight characters and .txt", entered, check.fileName);

    const QString &program = fuzz::scratch<Scratch>().program;
    const QString path = planFilePath(program, check.fileName);
    const QFileInfo info(path);
    if (QDir::cleanPath(info.absolutePath()) != program)
        fail("the file lies directly in the program directory", entered, path);
    if (info.fileName() != check.fileName ||
        QDir::cleanPath(path) != program + QLatin1Char('/') + check.fileName)
        fail("the path is the program directory and the file name, unchanged", entered, path);

    const WriteResult written = writePlanFile(path, QByteArrayLiteral("Fuzz the Magician\r\n\r\n"));
    const QStringList created = fuzz::scratch<Scratch>().entries();
    for (const QString &entry : created)
        QFile::remove(entry);
    if (!written.ok)
        fail("an accepted name can be saved", entered, written.message);
    if (created.size() != 1 || QFileInfo(created.front()).absolutePath() != program)
        fail("saving creates one file, in the program directory", entered, created.join(u", "));
    // A lone surrogate cannot be written into a file name: the system stores U+FFFD instead.
    // Otherwise the file on disk is the one the player is told about.
    if (check.fileName.isValidUtf16() && QFileInfo(created.front()).fileName() != check.fileName)
        fail("the file is saved under the name checked", entered, created.front());
    return 0;
}
