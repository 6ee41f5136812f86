#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillmark::test {

bool makeSymbolicLink(const QString &target, const QString &link)
{
#ifdef _WIN32
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (QFileInfo(target).isDir())
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    const QString native = QDir::toNativeSeparators(link);
    const QString to = QDir::toNativeSeparators(target);
    if (!CreateSymbolicLinkW(reinterpret_cast<LPCWSTR>(native.utf16()),
                             reinterpret_cast<LPCWSTR>(to.utf16()), flags))
        return false;
#else
    if (!QFile::link(target, link))
        return false;
#endif
    return QFileInfo(link).isSymbolicLink();
}

} // namespace quillmark::test
