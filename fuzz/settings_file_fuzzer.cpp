// The game service's settings file as the program reads it from disk: readIniString on a real
// file, and the whole look-up of the game directory (engagego.ini in the Wine prefix's Windows
// folder, in any letter case, mapped into the prefix). Besides crashes, hangs and sanitizer reports
// it stops on a broken rule:
// - reading the file gives what parsing its bytes gives;
// - the game directory is the STARTIN value of IMAGESTORM, trimmed, cut to 49 characters and
//   mapped, whatever the file's name's letter case;
// - nothing is written anywhere.
//
// Input: [name case bits] [buffer size + 16] file bytes...

#include "io/game_dir.h"
#include "io/ini_reader.h"
#include "scratch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmark;

namespace {

[[noreturn]] void fail(const char *rule, const QString &got, const QString &expected = {})
{
    std::fprintf(stderr, "broken rule: %s\n  got      \"%s\"\n  expected \"%s\"\n", rule,
                 got.toUtf8().constData(), expected.toUtf8().constData());
    std::abort();
}

// <scratch>/wine/drive_c/windows, the Windows folder of a prefix of our own.
struct Scratch : fuzz::ScratchRoot {
    QString windows = make(QStringLiteral("wine/drive_c/windows"), "a scratch Wine prefix");
    QString prefix = root.path() + QStringLiteral("/wine");

    Scratch() { qputenv("WINEPREFIX", prefix.toLocal8Bit()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const Scratch &scratch = fuzz::scratch<Scratch>();
    // The service wrote the name in some letter case; the look-up must find it in any.
    QString name = QStringLiteral("engagego.ini");
    for (int i = 0; i < 8; ++i)
        if (data[0] & (1 << i))
            name[i] = name[i].toUpper();
    const int bufferSize = int(data[1]) - 16;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const QString path = scratch.windows + QLatin1Char('/') + name;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the scratch settings file\n");
            std::abort();
        }
    }

    const QString section = QStringLiteral("IMAGESTORM");
    const QString key = QStringLiteral("STARTIN");
    const QString read = readIniString(path, section, key, QStringLiteral("none"), bufferSize);
    const QString parsed = parseIniString(bytes, section, key, QStringLiteral("none"), bufferSize);
    if (read != parsed)
        fail("reading the file gives what parsing its bytes gives", read, parsed);

    const QString expected = mapWindowsPath(
        parseIniString(bytes, section, key, QString(), 50).trimmed(), scratch.prefix);
    const QString found = lookUpGameDirectory();
    if (found != expected)
        fail("the game directory is the mapped STARTIN value", found, expected);

    QFile::remove(path);
    const QStringList left =
        QDir(scratch.windows)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!left.isEmpty())
        fail("nothing is written", left.join(u", "));
    return 0;
}
