/*
 * Makes symbolic links through Qt or the Windows API, and asks Wine for the Windows form of a
 * Linux path.
 */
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
    // Windows keeps file and folder links apart, so the kind is chosen here; a target that does
    // not exist gets a file link.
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

#ifdef _WIN32
std::optional<QString> wineWindowsPath(const QByteArray &unixPath)
{
    using ToDos = wchar_t *(CDECL *)(const char *);
    const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
    // Wine's kernel32 exports this function and the one of Windows does not, so null means no
    // Wine.
    if (!toDos)
        return std::nullopt;
    wchar_t *dos = toDos(unixPath.constData());
    if (!dos)
        return QString();
    const QString path = QString::fromWCharArray(dos);
    // Wine allocates the string on the process heap, so it is freed there, after the copy into
    // path.
    HeapFree(GetProcessHeap(), 0, dos);
    return path;
}
#endif

} // namespace quillmark::test
