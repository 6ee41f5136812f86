// The game directory as engagego.ini may give it, mapped into the Wine prefix, and the sound paths
// built on it and looked up without regard to letter case. Besides crashes, hangs and sanitizer
// reports it stops on a broken rule:
// - a mapped drive path lies under the prefix and holds no backslash; mapping it again changes
//   nothing;
// - a sound path is the directory, "/Sounds/" and the name with slashes;
// - a look-up returns the path unchanged, or a file that exists and whose path equals the one
//   asked for without regard to case.
//
// Input: [split] directory bytes (Latin-1, as the INI reader gives them)... then the sound name.
// Sound look-ups go to a scratch game folder whose files are named in varying case.

#include "io/game_dir.h"
#include "scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmark;

namespace {

[[noreturn]] void fail(const char *rule, const QString &input, const QString &got)
{
    std::fprintf(stderr, "broken rule: %s\n  input \"%s\"\n  got   \"%s\"\n", rule,
                 input.toUtf8().constData(), got.toUtf8().constData());
    std::abort();
}

// <scratch>/Game/Sounds with the game's files, and a few more names of mixed case.
struct Scratch : fuzz::ScratchRoot {
    QString game = root.path() + QStringLiteral("/Game");

    Scratch()
    {
        bool ok = !make(QStringLiteral("Game/Sounds/Sub"), "a scratch game folder").isEmpty();
        for (const char *name : {"clerrune.wav", "Life1.wav", "empty.wav", "GROAN.wav",
                                 "Sub/Deep.WAV", "a b.wav", "\xc3\xa9t\xc3\xa9.wav"})
            ok = ok && QFile(game + QStringLiteral("/Sounds/") + QString::fromUtf8(name))
                           .open(QIODevice::WriteOnly);
        if (!ok) {
            std::fprintf(stderr, "cannot make a scratch game folder\n");
            std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const QString directory = QString::fromLatin1(bytes, qsizetype(split));
    const QString name = QString::fromLatin1(bytes + split, qsizetype(size - 1 - split));

    const QString prefix = QStringLiteral("/home/player/.wine");
    const QString mapped = mapWindowsPath(directory, prefix);
    const bool drive = directory.size() >= 2 && directory[1] == u':' &&
                       directory[0].toLower() >= u'a' && directory[0].toLower() <= u'z';
    if (drive) {
        if (!mapped.startsWith(prefix + QLatin1Char('/')))
            fail("a drive path lies under the prefix", directory, mapped);
        if (mapped.contains(u'\\'))
            fail("a mapped drive path holds no backslash", directory, mapped);
    }
    if ((drive || mapped.startsWith(u'/')) && mapWindowsPath(mapped, prefix) != mapped)
        fail("mapping a mapped path changes nothing", directory, mapWindowsPath(mapped, prefix));

    const QString path = soundPath(mapped, name);
    if (path != mapped + QStringLiteral("/Sounds/") + QString(name).replace(u'\\', u'/'))
        fail("a sound path is the directory, /Sounds/ and the name", name, path);

    // In the scratch game folder, by name.
    const QString asked = soundPath(fuzz::scratch<Scratch>().game, name);
    const QString resolved = resolveSoundFile(asked);
    if (resolved != asked) {
        if (!QFileInfo::exists(resolved))
            fail("a resolved sound exists", asked, resolved);
        if (QDir::cleanPath(resolved).compare(QDir::cleanPath(asked), Qt::CaseInsensitive) != 0)
            fail("a resolved sound is the one asked for, in another case", asked, resolved);
    }
    return 0;
}
