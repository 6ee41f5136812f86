#include "io/game_dir.h"

#include "io/ini_reader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <dirent.h>
#include <sys/stat.h>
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

int soundFolderListings() { return 0; }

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

namespace {

// The names looked up in one folder without regard to case, and what each was found as (empty:
// nothing). The folder's change time tells when the answers are out of date: adding, removing
// or renaming an entry changes it. Only names asked for are kept, a few dozen at most.
struct FolderAnswers {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    bool settled = false;          // looked at well after its last change, so a change since shows
    QHash<QString, QString> found; // case-folded name -> the name on disk, or empty
};

constexpr qsizetype kMaxFolders = 64;
constexpr qsizetype kMaxAnswers = 1024;

QMutex g_foldersLock;
QHash<QString, FolderAnswers> g_folders;
std::atomic<int> g_listings{0};

// Of the entries of `folder` equal to `part` without regard to case, the first in code order,
// so that the same one wins every time; empty when there is none. One pass over the folder,
// keeping nothing.
QString listFolderFor(const QString &folder, const QString &part)
{
    ++g_listings;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    QString best;
    while (const dirent *entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.size() != part.size() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (name.compare(part, Qt::CaseInsensitive) == 0 && (best.isEmpty() || name < best))
            best = name;
    }
    closedir(dir);
    return best;
}

// The name in `folder` that equals `part` without regard to case; empty when there is none.
QString findInFolder(const QString &folder, const QString &part)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    const QMutexLocker lock(&g_foldersLock);
    // The program asks for a few dozen names in a few folders; anything beyond that is not worth
    // keeping.
    if (g_folders.size() > kMaxFolders && !g_folders.contains(folder))
        g_folders.clear();
    FolderAnswers &answers = g_folders[folder];
    if (answers.found.size() > kMaxAnswers)
        answers.found.clear();
    const bool same = answers.settled && answers.device == st.st_dev &&
                      answers.inode == st.st_ino && answers.changed.tv_sec == st.st_mtim.tv_sec &&
                      answers.changed.tv_nsec == st.st_mtim.tv_nsec;
    if (!same) {
        answers.found.clear();
        answers.device = st.st_dev;
        answers.inode = st.st_ino;
        answers.changed = st.st_mtim;
        // A change within the file system's time resolution of the look-up would not move the
        // change time: a folder changed in the last two seconds is looked at again next time.
        answers.settled = QDateTime::currentSecsSinceEpoch() - st.st_mtim.tv_sec > 2;
    }
    const QString key = part.toCaseFolded();
    const auto known = answers.found.constFind(key);
    if (known != answers.found.cend())
        return *known;
    const QString name = listFolderFor(folder, part);
    answers.found.insert(key, name);
    return name;
}

} // namespace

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
        const QString match = findInFolder(found.isEmpty() ? QStringLiteral(".") : found, part);
        if (match.isEmpty())
            return path;
        found = join(found, match);
    }
    return found;
}

int soundFolderListings() { return g_listings; }

#endif

QString clickSoundFile(const QString &gameDirectory)
{
    return resolveSoundFile(soundPath(gameDirectory, QStringLiteral("\\empty.wav")));
}

QString lookUpGameDirectory()
{
    const QString value = readIniString(settingsFile(), QStringLiteral("IMAGESTORM"),
                                        QStringLiteral("STARTIN"), QString(), 50)
                              .trimmed();
    return mapWindowsPath(value, winePrefix());
}

} // namespace quillmark
