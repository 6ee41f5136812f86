#include "io/game_dir.h"

#include "io/ini_reader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#endif

namespace quillmark {

#ifdef _WIN32

QString windowsDirectory()
{
    char buffer[145] = {};
    const UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    // A length of the buffer or more is the size that would have been needed: nothing was
    // written.
    if (length == 0 || length >= sizeof buffer)
        return {};
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}

QString winePrefix() { return {}; }

QString settingsFile() { return windowsDirectory() + QLatin1String("\\engagego.ini"); }

QString mapWindowsPath(const QString &path, const QString &) { return path; }

QString soundPath(const QString &gameDirectory, const QString &soundName)
{
    return gameDirectory + QLatin1String("\\Sounds\\") + soundName;
}

QString resolveSoundFile(const QString &path) { return path; }

#else

QString windowsDirectory() { return winePrefix() + QLatin1String("/drive_c/windows"); }

QString winePrefix()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty())
        return QDir::cleanPath(prefix);
    return QDir::homePath() + QLatin1String("/.wine");
}

QString settingsFile()
{
    return resolveSoundFile(windowsDirectory() + QLatin1String("/engagego.ini"));
}

QString mapWindowsPath(const QString &path, const QString &prefix)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return path;

    QString root = prefix;
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);

    QString rest;
    const QChar drive = path[0].toLower();
    if (path.size() >= 2 && path[1] == u':' && drive >= u'a' && drive <= u'z') {
        // Wine keeps C: as a real folder and every drive, C: included, as a link in dosdevices.
        root += drive == u'c' ? QStringLiteral("/drive_c")
                              : QLatin1String("/dosdevices/") + drive + u':';
        rest = path.mid(2);
    } else if (path.startsWith(u'\\') && !path.startsWith(QLatin1String("\\\\"))) {
        root += QLatin1String("/drive_c");
        rest = path;
    } else {
        // A relative path or a network share has no place in the prefix; only the separators
        // change.
        return QString(path).replace(u'\\', u'/');
    }
    rest.replace(u'\\', u'/');
    if (!rest.isEmpty() && !rest.startsWith(u'/'))
        rest.prepend(u'/');
    return root + rest;
}

QString soundPath(const QString &gameDirectory, const QString &soundName)
{
    return gameDirectory + QLatin1String("/Sounds/") + QString(soundName).replace(u'\\', u'/');
}

QString resolveSoundFile(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;

    const bool absolute = path.startsWith(u'/');
    QString found = absolute ? QStringLiteral("/") : QString();
    const auto join = [](const QString &folder, const QString &name) {
        if (folder.isEmpty())
            return name;
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    };

    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        const QString exact = join(found, part);
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return path;
        const QDir folder(found.isEmpty() ? QStringLiteral(".") : found);
        const QStringList entries = folder.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString &e) {
            return e.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (match == entries.end())
            return path;
        found = join(found, *match);
    }
    return found;
}

#endif

QString lookUpGameDirectory()
{
    const QString value = readIniString(settingsFile(), QStringLiteral("IMAGESTORM"),
                                        QStringLiteral("STARTIN"), QString(), 50)
                              .trimmed();
    return mapWindowsPath(value, winePrefix());
}

} // namespace quillmark
