/*
 * Reads a small file whole into memory, or tells why it will not. readFileBytes opens the path
 * without following a link at its end, hands the descriptor or handle to the platform's
 * readOpened, and closes it whatever came back. readOpened refuses by type first and by size
 * second, then reads until the end or one byte past the cap. Outside Windows the path first goes
 * through nativePath, which recovers names that Qt could not decode.
 */
#include "io/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmark {
namespace {

FileBytes fault(FileBytes::Fault kind, const QString &reason = {})
{
    FileBytes result;
    result.fault = kind;
    result.reason = reason;
    return result;
}

#ifndef _WIN32

// The entry of `folder` that Qt shows as `shown`, in its own bytes; `shown` encoded when no single
// entry does.
QByteArray entryBytes(const QByteArray &folder, const QString &shown)
{
    QByteArray found = QFile::encodeName(shown);
    DIR *dir = opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return found;
    // Two entries with different undecodable bytes can look the same once decoded, so the count
    // decides: the first match is kept, and a second one makes the result fall back to the plain
    // encoding rather than pick a file by chance.
    int matches = 0;
    while (const dirent *entry = readdir(dir)) {
        if (QFile::decodeName(entry->d_name) == shown && ++matches == 1)
            found = entry->d_name;
    }
    closedir(dir);
    return matches == 1 ? found : QFile::encodeName(shown);
}

// The bytes of `path` for the system, found again where Qt could not show them.
QByteArray nativePath(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    // A name may really contain U+FFFD, so the plain encoding is tried first. lstat also finds a
    // link whose target is gone, which leaves it to the open to report the link.
    if (!path.contains(QChar::ReplacementCharacter) || lstat(encoded.constData(), &info) == 0)
        return encoded;
    QByteArray native = path.startsWith(QLatin1Char('/')) ? QByteArray("/") : QByteArray();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // `native` ends in a slash here unless it is empty, and the folder is passed on without
        // it. For the second part of "/home/x" it is "/home/", giving "/home"; the root keeps its
        // slash, and an empty one stands for the current folder.
        const QByteArray folder = native.isEmpty() || native == "/" ? native : native.chopped(1);
        native += part.contains(QChar::ReplacementCharacter) ? entryBytes(folder, part)
                                                             : QFile::encodeName(part);
        if (i + 1 < parts.size())
            native += '/';
    }
    return native;
}

// The descriptor stays the caller's to close, on failure too.
FileBytes readOpened(int fd, qsizetype cap)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return fault(FileBytes::Fault::Unreadable, qt_error_string(errno));
    if (S_ISDIR(info.st_mode))
        return fault(FileBytes::Fault::Folder);
    if (!S_ISREG(info.st_mode))
        return fault(FileBytes::Fault::NotPlain);
    if (info.st_size > cap)
        return fault(FileBytes::Fault::TooLarge);
    // One byte more than the cap, in case the file grew since its size was taken.
    FileBytes result;
    result.bytes.resize(cap + 1);
    qsizetype done = 0;
    while (done < result.bytes.size()) {
        // A read may return less than was asked, so each one continues where the last ended.
        const ssize_t n =
            ::read(fd, result.bytes.data() + done, size_t(result.bytes.size() - done));
        // A signal interrupted the read before any byte came; nothing is lost by asking again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fault(FileBytes::Fault::Unreadable, qt_error_string(errno));
        if (n == 0)
            break;
        done += qsizetype(n);
    }
    // With a cap of 100 the buffer holds 101 bytes: a file of exactly 100 ends with done at 100
    // and passes, while 101 proves there is more than allowed.
    if (done > cap)
        return fault(FileBytes::Fault::TooLarge);
    result.bytes.truncate(done);
    return result;
}

#else

// Must run straight after the failed call, before another system call such as CloseHandle can
// replace the error code.
FileBytes lastError()
{
    return fault(FileBytes::Fault::Unreadable, qt_error_string(int(GetLastError())));
}

FileBytes readOpened(HANDLE handle, qsizetype cap)
{
    // A pipe, a console or a device such as NUL.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return fault(FileBytes::Fault::NotPlain);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return lastError();
    // Asked before the folder attribute because a junction carries both, and would otherwise be
    // told as a folder.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return fault(FileBytes::Fault::Link);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return fault(FileBytes::Fault::Folder);
    // The size comes in two 32-bit halves; joined unsigned, a file of 4 GiB or more is not
    // mistaken for a small one.
    const quint64 size = (quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > quint64(cap))
        return fault(FileBytes::Fault::TooLarge);
    FileBytes result;
    result.bytes.resize(cap + 1);
    qsizetype done = 0;
    while (done < result.bytes.size()) {
        DWORD n = 0;
        if (!ReadFile(handle, result.bytes.data() + done, DWORD(result.bytes.size() - done), &n,
                      nullptr))
            return lastError();
        if (n == 0)
            break;
        done += qsizetype(n);
    }
    if (done > cap)
        return fault(FileBytes::Fault::TooLarge);
    result.bytes.truncate(done);
    return result;
}

#endif

} // namespace

FileBytes readFileBytes(const QString &path, qsizetype cap)
{
#ifdef _WIN32
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // The reparse point itself rather than where it leads; BACKUP_SEMANTICS lets a folder be
    // opened, so that it is told as one.
    const HANDLE handle = CreateFileW(
        native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    FileBytes result = readOpened(handle, cap);
    CloseHandle(handle);
    return result;
#else
    const QByteArray native = nativePath(path);
    const int fd =
        ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since the lstat below may overwrite errno.
        const int error = errno;
        struct stat info {};
        // O_NOFOLLOW refuses a link as the last part of the path with ELOOP.
        if (error == ELOOP && lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            return fault(FileBytes::Fault::Link);
        return fault(FileBytes::Fault::Unreadable, qt_error_string(error));
    }
    FileBytes result = readOpened(fd, cap);
    ::close(fd);
    return result;
#endif
}

} // namespace quillmark
