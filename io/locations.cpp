#include "io/locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <QTemporaryFile>
#else
#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillmark {

namespace {

std::filesystem::path fsPath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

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
    if (documents.isEmpty())
        return {};
    return QDir(documents).filePath(QStringLiteral("Quillmark"));
}

QString plansFolder(const QString &programDir)
{
    return canWriteIn(programDir) ? programDir : userPlansFolder();
}

FolderResult preparePlansFolder(const QString &programDir)
{
    const QString folder = plansFolder(programDir);
    auto failed = [&](const QString &reason) {
        return FolderResult{{},
                            QStringLiteral("The plan could not be saved: the folder %1 %2.")
                                .arg(QDir::toNativeSeparators(folder), reason)};
    };
    if (folder.isEmpty())
        return {{},
                QStringLiteral("The plan could not be saved: the program's folder %1 cannot be "
                               "written and there is no documents folder.")
                    .arg(QDir::toNativeSeparators(programDir))};
    if (const QFileInfo info(folder); info.exists() && !info.isDir())
        return failed(QStringLiteral("is a file, not a folder"));
    std::error_code error;
    std::filesystem::create_directories(fsPath(folder), error);
    if (error || !QFileInfo(folder).isDir())
        return failed(QStringLiteral("could not be created: ") +
                      QString::fromLocal8Bit(error.message()));
    if (!canWriteIn(folder))
        return failed(QStringLiteral("cannot be written"));
    return {folder, {}};
}

QStringList documentFolders(const QString &programDir)
{
    QStringList folders{absoluteClean(programDir)};
#ifndef _WIN32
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
    DocumentLookup lookup{{}, documentFolders(programDir)};
    for (const QString &folder : lookup.searched) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile()) {
            lookup.path = path;
            break;
        }
    }
    return lookup;
}

} // namespace quillmark
