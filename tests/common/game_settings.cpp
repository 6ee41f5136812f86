#include "game_settings.h"

#include "platform.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillmark::test {
namespace {

#ifdef _WIN32
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
#endif

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

} // namespace

#ifdef _WIN32

GameSettings::GameSettings()
{
    // There is one Windows directory for all test programs; a mutex its holder dies with. A
    // holder may be a long test (the window stress test takes minutes on a loaded machine): the
    // wait is bounded only to fail a test that never lets go.
    m_lock = CreateMutexW(nullptr, FALSE, L"Local\\QuillmarkTestSettingsFile");
    EXPECT_NE(m_lock, nullptr);
    if (m_lock) {
        const DWORD waited = WaitForSingleObject(m_lock, 15 * 60 * 1000);
        EXPECT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            << "another test kept the settings file for fifteen minutes";
    }
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    m_windowsDirectory = QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
    const QString file = m_windowsDirectory + QStringLiteral("\\engagego.ini");
    if (QFile::exists(file))
        m_saved = readAll(file);
}

GameSettings::~GameSettings()
{
    remove();
    if (m_saved)
        writeFile(m_windowsDirectory + QStringLiteral("\\engagego.ini"), *m_saved);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, L"engagego.ini");
    if (m_lock) {
        ReleaseMutex(m_lock);
        CloseHandle(m_lock);
    }
}

QString GameSettings::prefix() const { return {}; }

QString GameSettings::onDriveC(const QString &rest) const
{
    return QStringLiteral("C:\\") + platformPath(rest);
}

#else

GameSettings::GameSettings()
    : m_prefixEnv(std::make_unique<ScopedEnv>("WINEPREFIX", QFile::encodeName(m_prefix.path())))
    , m_homeEnv(std::make_unique<ScopedEnv>("HOME", QFile::encodeName(m_home.path())))
{
    m_windowsDirectory = m_prefix.path() + QStringLiteral("/drive_c/windows");
    QDir().mkpath(m_windowsDirectory);
}

GameSettings::~GameSettings() = default;

QString GameSettings::prefix() const { return m_prefix.path(); }

QString GameSettings::onDriveC(const QString &rest) const
{
    return m_prefix.path() + QStringLiteral("/drive_c/") + rest;
}

#endif

void GameSettings::write(const QByteArray &data, const QString &name)
{
    const QString path = QDir(m_windowsDirectory).filePath(name);
    writeFile(path, data);
    if (!m_written.contains(path))
        m_written << path;
#ifdef _WIN32
    // Windows keeps the last profile file it read in memory; this makes it read the file again.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, reinterpret_cast<LPCWSTR>(path.utf16()));
#endif
}

void GameSettings::remove()
{
    for (const QString &path : std::as_const(m_written))
        QFile::remove(path);
    m_written.clear();
#ifdef _WIN32
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, L"engagego.ini");
#endif
}

QString GameSettings::windowsDirectory() const { return m_windowsDirectory; }

} // namespace quillmark::test
