#include "io/launcher.h"

#include <QDir>
#include <QProcess>

#ifdef _WIN32
#include <qt_windows.h>
#include <shellapi.h>
#else
#include <QDesktopServices>
#endif

namespace quillmark {
namespace {

ScopedUrlOpener::Opener &urlOpener()
{
    static ScopedUrlOpener::Opener opener;
    return opener;
}

QUrl toUrl(const QString &urlOrPath)
{
    const QUrl url(urlOrPath);
    // "C:\x" parses as scheme "c"; real schemes are longer than one letter.
    if (!QDir::isAbsolutePath(urlOrPath) && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(urlOrPath);
}

bool systemOpen(const QUrl &url)
{
#ifdef _WIN32
    // As players' shortcuts always did: default verb, no parameters, started in C:\.
    const QString target = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                             : url.toString(QUrl::FullyEncoded);
    const HINSTANCE result =
        ShellExecuteW(nullptr, nullptr, reinterpret_cast<LPCWSTR>(target.utf16()), nullptr, L"C:\\",
                      SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
#else
    return QDesktopServices::openUrl(url);
#endif
}

} // namespace

bool openDefault(const QString &urlOrPath)
{
    const QUrl url = toUrl(urlOrPath);
    if (const auto &opener = urlOpener())
        return opener(url);
    return systemOpen(url);
}

bool openInEditor(const QString &path)
{
#ifdef _WIN32
    // Notepad reads its command line as one text, so the path goes in quotes of its own; a
    // Windows path cannot hold a quote character.
    QProcess notepad;
    notepad.setProgram(QStringLiteral("notepad.exe"));
    notepad.setNativeArguments(QLatin1Char('"') + QDir::toNativeSeparators(path) +
                               QLatin1Char('"'));
    return notepad.startDetached();
#else
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
#endif
}

QString editorFailureMessage(const QString &document, const QString &programDir)
{
    return QLatin1String("Error, either the file ") + document +
           QLatin1String(" isnt located in ") + programDir +
           QLatin1String(" or cant find notepad.");
}

ScopedUrlOpener::ScopedUrlOpener(Opener opener)
    : m_previous(std::exchange(urlOpener(), std::move(opener)))
{
}

ScopedUrlOpener::~ScopedUrlOpener() { urlOpener() = std::move(m_previous); }

} // namespace quillmark
