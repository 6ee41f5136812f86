#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace quillmark::test {

class ScopedEnv;

// The game service's settings file, engagego.ini in the Windows directory, as one test sees it.
//
// Linux: a Wine prefix of the test's own in a temporary folder ($WINEPREFIX, and HOME elsewhere
// too, so that the player's ~/.wine is never read). Windows: the real file in the real Windows
// directory, read by the system's own profile functions; whatever was there before is put back
// when the object goes. Test programs run side by side, so on Windows the object also holds a
// lock for its life that keeps every other test with such an object waiting.
class GameSettings {
public:
    GameSettings();
    ~GameSettings();
    GameSettings(const GameSettings &) = delete;
    GameSettings &operator=(const GameSettings &) = delete;

    // Writes the settings file, or a file of another name beside it ("ENGAGEGO.INI").
    void write(const QByteArray &data, const QString &name = QStringLiteral("engagego.ini"));
    // Removes what write() wrote.
    void remove();

    // Linux: <prefix>/drive_c/windows. Windows: the Windows directory (C:\windows).
    QString windowsDirectory() const;
    // The Wine prefix; empty on Windows.
    QString prefix() const;
    // Where the program finds a folder that the settings file names as "C:\<rest>": inside the
    // prefix on Linux, the path itself on Windows. `rest` is written with slashes.
    QString onDriveC(const QString &rest) const;

private:
    QString m_windowsDirectory;
    QStringList m_written;
#ifdef _WIN32
    void *m_lock = nullptr;
    std::optional<QByteArray> m_saved;
#else
    QTemporaryDir m_prefix;
    QTemporaryDir m_home;
    std::unique_ptr<ScopedEnv> m_prefixEnv;
    std::unique_ptr<ScopedEnv> m_homeEnv;
#endif
};

} // namespace quillmark::test
