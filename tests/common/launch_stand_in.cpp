/*
 * Diverts launches to the recorder by changing state outside the object: the current directory, an
 * environment variable and class keys in the registry. The constructor waits for a named mutex,
 * then names the record file in the environment, which started programs inherit. A test then
 * chooses what to replace, does its launch and polls the record through launches(). The destructor
 * undoes the changes before it releases the mutex.
 */
#include "launch_stand_in.h"

#ifdef _WIN32

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

#include <windows.h>

namespace quillmark::test {

// A registry value as it was before the stand-in changed it.
struct LaunchStandIn::Saved {
    QString key;
    // Empty when the key held no value before; the destructor then removes the key instead of
    // writing one.
    std::optional<QVariant> value;
};

namespace {

const QString kRecorder = QStringLiteral("quillmark_launch_recorder.exe");
const QString kClasses = QStringLiteral("HKEY_CLASSES_ROOT");
const QString kProgId = QStringLiteral("Quillmark.TestDocument");

} // namespace

LaunchStandIn::LaunchStandIn()
    : m_lock(CreateMutexW(nullptr, FALSE, L"Local\\QuillmarkTestLaunchStandIn"))
    , m_record(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("launches.txt"))))
{
    EXPECT_NE(m_lock, nullptr);
    if (m_lock) {
        // An abandoned mutex counts as taken too: its holder ended without releasing it, and
        // Windows passes ownership to the waiter.
        const DWORD waited = WaitForSingleObject(m_lock, 120000);
        EXPECT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            << "another test kept the launch stand-in for two minutes";
    }
    qputenv("QUILLMARK_LAUNCH_RECORD", m_record.toLocal8Bit());
}

LaunchStandIn::~LaunchStandIn()
{
    // Windows does not remove a folder that is a process's current directory, so this comes before
    // m_dir deletes itself after the body.
    if (!m_oldCurrent.isEmpty())
        QDir::setCurrent(m_oldCurrent);
    QSettings classes(kClasses, QSettings::NativeFormat);
    // Newest first: after two calls of asWebBrowser() the later entry for a key holds the
    // recorder's command, and the earlier one, written last, brings back the real value.
    for (auto it = m_registry.rbegin(); it != m_registry.rend(); ++it) {
        if ((*it)->value)
            classes.setValue((*it)->key, *(*it)->value);
        else
            classes.remove((*it)->key);
    }
    classes.remove(kProgId);
    classes.sync();
    qunsetenv("QUILLMARK_LAUNCH_RECORD");
    if (m_lock) {
        ReleaseMutex(m_lock);
        CloseHandle(m_lock);
    }
}

bool LaunchStandIn::putNotepad(bool working)
{
    const QString notepad = m_dir.filePath(QStringLiteral("notepad.exe"));
    // QFile::copy does not overwrite, so a notepad.exe from an earlier call has to go first.
    QFile::remove(notepad);
    if (working) {
        if (!QFile::copy(QCoreApplication::applicationDirPath() + u'/' + kRecorder, notepad))
            return false;
    } else {
        QFile empty(notepad);
        if (!empty.open(QIODevice::WriteOnly))
            return false;
    }
    // Kept from the first call only; a second would otherwise save the temporary folder as the one
    // to go back to.
    if (m_oldCurrent.isEmpty())
        m_oldCurrent = QDir::currentPath();
    return QDir::setCurrent(m_dir.path());
}

bool LaunchStandIn::asNotepad() { return putNotepad(true); }

bool LaunchStandIn::asBrokenNotepad() { return putNotepad(false); }

bool LaunchStandIn::asWebBrowser()
{
    const QString recorder = m_dir.filePath(kRecorder);
    if (!QFile::exists(recorder) &&
        !QFile::copy(QCoreApplication::applicationDirPath() + u'/' + kRecorder, recorder))
        return false;
    // The shell puts the address or document in place of %1.
    const QString command = u'"' + QDir::toNativeSeparators(recorder) + QStringLiteral("\" \"%1\"");

    // HKEY_CLASSES_ROOT is what the shell reads; Wine keeps it in the machine's part of the
    // registry, so that is where the stand-in goes.
    QSettings classes(kClasses, QSettings::NativeFormat);
    // Saves the old value before overwriting it. QSettings takes a name ending in "/." as the
    // registry key's default value.
    auto set = [&](const QString &key, const QString &value) {
        auto saved = std::make_unique<Saved>();
        saved->key = key;
        if (classes.contains(key))
            saved->value = classes.value(key);
        m_registry.push_back(std::move(saved));
        classes.setValue(key, value);
    };
    set(QStringLiteral("http/shell/open/command/."), command);
    set(QStringLiteral("https/shell/open/command/."), command);
    set(QStringLiteral(".htm/."), kProgId);
    classes.setValue(kProgId + QStringLiteral("/shell/open/command/."), command);
    classes.sync();
    return classes.status() == QSettings::NoError &&
           classes.value(QStringLiteral("https/shell/open/command/.")).toString() == command;
}

QList<Launch> LaunchStandIn::launches(int count, int ms) const
{
    QList<Launch> found;
    QElapsedTimer clock;
    clock.start();
    // Each round reads the whole file afresh, at least once even when ms is 0. After a time-out
    // the result may hold fewer than count launches.
    for (;;) {
        found.clear();
        QByteArray record;
        if (QFile file(m_record); file.open(QIODevice::ReadOnly))
            record = file.readAll();
        Launch launch;
        for (const QByteArray &raw : record.split('\n')) {
            const QString line = QString::fromUtf8(raw);
            // Everything after the first space, so "arg a b" gives "a b".
            const QString value = line.section(u' ', 1);
            if (line.startsWith(QLatin1String("program ")))
                launch.program = value;
            else if (line.startsWith(QLatin1String("directory ")))
                launch.directory = value;
            else if (line.startsWith(QLatin1String("command ")))
                launch.command = value;
            else if (line.startsWith(QLatin1String("arg ")))
                launch.args << value;
            else if (line == QLatin1String("end"))
                found << std::exchange(launch, Launch{});
        }
        if (found.size() >= count || clock.elapsed() > ms)
            return found;
        QThread::msleep(20);
    }
}

} // namespace quillmark::test

#endif
