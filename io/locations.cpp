/*
 * Settles where a player's plans are saved and where the documents shipped with the program are
 * found, starting from the program's folder. isOwnCopy joins four tests of that folder, and
 * plansFolder uses its answer to pick between the program's folder and the one in the user's
 * documents. preparePlansFolder takes that choice, creates the folder and tests it before a save.
 * findDocument is separate from this and walks the list built by documentFolders.
 */
#include "io/locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <QTemporaryFile>

#include <shlobj.h>
#include <windows.h>
#else
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmark {

namespace {

// Goes through the native form of a path: wide characters on Windows, elsewhere the bytes
// QFile::encodeName gives, so that the standard library and Qt name the same folder.
std::filesystem::path fsPath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Works on the text of the path: "." and ".." are resolved and doubled slashes dropped, but links
// are not followed. An empty path becomes the current folder, so callers must rule it out first.
QString absoluteClean(const QString &path) { return QDir::cleanPath(QDir(path).absolutePath()); }

} // namespace

bool canWriteIn(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
#ifdef _WIN32
    // The folder's attributes say nothing about the rights in it (Program Files looks writable),
    // so a short-lived file tells for sure.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("quillmark-XXXXXX.tmp")));
    // Opening creates the file; the probe's destructor removes it again on return.
    return probe.open();
#else
    // As the process's effective user, who is the one creating the file; creating needs search
    // permission on the folder as well as write permission.
    return faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
#endif
}

QString userPlansFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without this test the result would be a relative "Quillmark", landing in whatever the
    // current folder is.
    if (documents.isEmpty())
        return {};
    return QDir(documents).filePath(QStringLiteral("Quillmark"));
}

namespace {

bool isBuildTree(const QString &programDir)
{
    const QDir dir(programDir);
    const QString cache = QStringLiteral("CMakeCache.txt");
    // The second test serves a program built into a subfolder: run from build/bin, it finds
    // build/CMakeCache.txt.
    return QFileInfo::exists(dir.filePath(cache)) ||
           QFileInfo::exists(dir.filePath(QStringLiteral("../") + cache));
}

bool isInSystemFolder(const QString &programDir)
{
#ifdef _WIN32
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    const QString clean = absoluteClean(programDir);
    auto within = [&](const QString &folder) {
        const QString top = absoluteClean(folder);
        // The added slash keeps the match to whole folder names: "/opt/quillmark" lies within
        // "/opt", "/optical" does not.
        return !folder.isEmpty() &&
               (clean.compare(top, kCase) == 0 || clean.startsWith(top + QLatin1Char('/'), kCase));
    };
#ifdef _WIN32
    // The installer's per-user folder is %LOCALAPPDATA%\Programs (FOLDERID_UserProgramFiles,
    // which Wine does not know), so it is found from the local application data folder.
    const struct {
        const KNOWNFOLDERID &id;
        const char *below;
    } installed[] = {{FOLDERID_ProgramFiles, ""},
                     {FOLDERID_ProgramFilesX86, ""},
                     {FOLDERID_ProgramFilesX64, ""},
                     {FOLDERID_Windows, ""},
                     {FOLDERID_LocalAppData, "/Programs"}};
    for (const auto &folder : installed) {
        PWSTR found = nullptr;
        const bool known = SHGetKnownFolderPath(folder.id, 0, nullptr, &found) == S_OK;
        const QString path = known ? QDir::fromNativeSeparators(QString::fromWCharArray(found)) +
                                         QLatin1String(folder.below)
                                   : QString();
        // The buffer is the caller's to free even when the call failed; the path was copied out of
        // it above.
        CoTaskMemFree(found);
        if (known && within(path))
            return true;
    }
    return false;
#else
    // The folders the file system hierarchy gives to installed programs, and the one this build
    // installs into.
    for (const char *folder : {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                               "/opt", "/etc", "/boot", "/snap"})
        if (within(QLatin1String(folder)))
            return true;
#ifdef QUILLMARK_BIN_INSTALL_DIR
    if (within(QStringLiteral(QUILLMARK_BIN_INSTALL_DIR)))
        return true;
#endif
    return false;
#endif
}

// The data folder gives away an installation under a prefix isInSystemFolder does not list, such
// as one in a home folder.
bool isInstallation(const QString &programDir)
{
#ifdef QUILLMARK_DATA_FROM_PROGRAM_DIR
    if (QFileInfo(QDir(programDir).filePath(QStringLiteral(QUILLMARK_DATA_FROM_PROGRAM_DIR)))
            .isDir())
        return true;
#endif
    return isInSystemFolder(programDir);
}

bool belongsToUser(const QString &folder)
{
#ifdef _WIN32
    // Whoever may write a folder outside the system's own folders may keep plans there.
    Q_UNUSED(folder);
    return true;
#else
    // Compares with the effective user, the same one canWriteIn asks about. A folder that cannot
    // be examined counts as someone else's.
    struct stat info {};
    return stat(QFile::encodeName(folder).constData(), &info) == 0 && info.st_uid == geteuid();
#endif
}

} // namespace

bool isOwnCopy(const QString &programDir)
{
    return canWriteIn(programDir) && belongsToUser(programDir) && !isBuildTree(programDir) &&
           !isInstallation(programDir);
}

QString plansFolder(const QString &programDir)
{
    return isOwnCopy(programDir) ? programDir : userPlansFolder();
}

FolderResult preparePlansFolder(const QString &programDir)
{
    const QString folder = plansFolder(programDir);
    // The reason completes the sentence after the folder's name. Both texts go into one arg call,
    // so a "%2" within the folder's name is not replaced.
    auto failed = [&](const QString &reason) {
        return FolderResult{{},
                            QStringLiteral("The plan could not be saved: the folder %1 %2.")
                                .arg(QDir::toNativeSeparators(folder), reason)};
    };
    // Reached only when the program's folder is not the player's own copy and the system names no
    // documents folder either.
    if (folder.isEmpty())
        return {{},
                QStringLiteral("The plan could not be saved: the program's folder %1 cannot be "
                               "written and there is no documents folder.")
                    .arg(QDir::toNativeSeparators(programDir))};
    if (const QFileInfo info(folder); info.exists() && !info.isDir())
        return failed(QStringLiteral("is a file, not a folder"));
    std::error_code error;
    // With an error code passed, a failure is reported there instead of thrown. The return value
    // is no use here: it is false for a folder that already existed.
    std::filesystem::create_directories(fsPath(folder), error);
    if (error || !QFileInfo(folder).isDir())
        return failed(QStringLiteral("could not be created: ") +
                      QString::fromLocal8Bit(error.message()));
    // A folder that was there already may still be read-only.
    if (!canWriteIn(folder))
        return failed(QStringLiteral("cannot be written"));
    return {folder, {}};
}

QStringList documentFolders(const QString &programDir)
{
    QStringList folders{absoluteClean(programDir)};
#ifndef _WIN32
    // Comparing cleaned paths lets the two data folders below merge: "/usr/bin/../share/quillmark"
    // and "/usr/share/quillmark" are listed once, at the earlier place.
    auto add = [&](const QString &folder) {
        const QString clean = absoluteClean(folder);
        if (!folders.contains(clean))
            folders.append(clean);
    };
#ifdef QUILLMARK_DATA_FROM_PROGRAM_DIR
    add(QDir(programDir).filePath(QStringLiteral(QUILLMARK_DATA_FROM_PROGRAM_DIR)));
#endif
#ifdef QUILLMARK_DATA_INSTALL_DIR
    add(QStringLiteral(QUILLMARK_DATA_INSTALL_DIR));
#endif
#endif
    return folders;
}

DocumentLookup findDocument(const QString &programDir, const QString &name)
{
    // The whole list is filled in before the search, so it also names folders not reached after a
    // match.
    DocumentLookup lookup{{}, documentFolders(programDir)};
    for (const QString &folder : lookup.searched) {
        const QString path = QDir(folder).filePath(name);
        // A folder bearing the document's name is passed over and the search goes on.
        if (QFileInfo(path).isFile()) {
            lookup.path = path;
            break;
        }
    }
    return lookup;
}

} // namespace quillmark
