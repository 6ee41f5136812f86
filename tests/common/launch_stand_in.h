#pragma once

#ifdef _WIN32

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace quillmark::test {

// One start of the launch recorder (launch_recorder.cpp), as it wrote it down.
struct Launch {
    QString program;   // the recorder's own path, under the name it was started by
    QString directory; // its working directory
    QString command;   // its command line as it came
    QStringList args;  // the arguments after the program name
};

// Windows: puts the launch recorder where a launch would start a real program, so that a test
// sees the launch without a window opening, and puts everything back when it goes. The registry
// is shared by all test programs, so the object holds a lock for its life that keeps every other
// test with such an object waiting.
class LaunchStandIn {
public:
    LaunchStandIn();
    ~LaunchStandIn();
    LaunchStandIn(const LaunchStandIn &) = delete;
    LaunchStandIn &operator=(const LaunchStandIn &) = delete;

    // The recorder as notepad.exe in a folder that becomes the current directory, where the
    // system finds it before its own Notepad.
    bool asNotepad();
    // An empty file as notepad.exe there instead: a Notepad that cannot be started.
    bool asBrokenNotepad();
    // The recorder as the program that opens web addresses (http, https) and .htm documents.
    bool asWebBrowser();

    // The launches recorded so far, waiting up to `ms` for there to be `count` of them.
    QList<Launch> launches(int count, int ms = 5000) const;

    QString folder() const { return m_dir.path(); }

private:
    bool putNotepad(bool working);

    void *m_lock = nullptr;
    QTemporaryDir m_dir;
    QString m_record;
    QString m_oldCurrent;
    struct Saved;
    std::vector<std::unique_ptr<Saved>> m_registry;
};

} // namespace quillmark::test

#endif
