#pragma once

// What tests need to run on Linux and, built with MinGW-w64, on Windows (under Wine here).
//
// A test whose subject exists on both platforms checks each platform's own behaviour, with the
// expectation written for each where they differ. Only where a platform lacks the thing itself
// (a FIFO on Windows, say) does the test skip there, naming what is missing:
//
//   TEST(IniFile, FifoGivesTheDefault)
//   {
//       QUILLMARK_SKIP_ON_WINDOWS("FIFOs in the file system");
//       ...
//
// Code that does not even compile on the other platform goes inside #ifdef _WIN32 as well.
// Whole source files for one platform only: WINDOWS_SOURCES / UNIX_SOURCES of quillmark_add_test.

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <optional>

#ifdef _WIN32
#define QUILLMARK_SKIP_ON_WINDOWS(what) GTEST_SKIP() << "Windows has no " << what
#define QUILLMARK_SKIP_ON_UNIX(what) static_cast<void>(0)
#else
#define QUILLMARK_SKIP_ON_WINDOWS(what) static_cast<void>(0)
#define QUILLMARK_SKIP_ON_UNIX(what) GTEST_SKIP() << "this system has no " << what
#endif

namespace quillmark::test {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// A path written with '/' in the platform's own form: backslashes on Windows. The program builds
// its paths with the platform's separator, so expectations are written once, with slashes, and
// passed through this.
inline QString platformPath(QString slashPath)
{
    if (kWindows)
        slashPath.replace(u'/', u'\\');
    return slashPath;
}

// Makes `link` a symbolic link to `target`, which may be a file, a folder or nothing at all, and
// returns whether `link` is now a symbolic link. Linux: QFile::link. Windows: CreateSymbolicLinkW,
// which needs the right to make links (developer mode, or an administrator); Wine makes none
// (the call succeeds and leaves nothing), so there a test of links skips with kNoLinksHere.
bool makeSymbolicLink(const QString &target, const QString &link);
inline constexpr const char *kNoLinksHere =
    "no symbolic link can be made here: Wine makes none (CreateSymbolicLinkW succeeds and leaves "
    "nothing, and junctions are not supported), and Windows only for an administrator or in "
    "developer mode";

#ifdef _WIN32
// Under Wine, the Windows path by which the program reaches the Linux path `unixPath` (Wine's own
// wine_get_dos_file_name): std::nullopt when the program does not run under Wine, and an empty
// path when Wine has none for it.
std::optional<QString> wineWindowsPath(const QByteArray &unixPath);
#endif

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_hadValue(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_hadValue)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_hadValue;
    QByteArray m_old;
};

} // namespace quillmark::test
