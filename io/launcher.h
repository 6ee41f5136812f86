#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <utility>

namespace quillmark {

// Hands a web address or a local document to the system's default handler and goes on at once.
// A text without a scheme (or a Windows path with a drive letter) is a local path. Returns whether
// the request was handed over; the program shows nothing when it was not.
bool openDefault(const QString &urlOrPath);

// Opens a text document in the editor: Notepad on Windows, the desktop's handler (xdg-open)
// elsewhere. The path travels as one argument of its own, never pasted into a command line.
// Returns false when the program could not be started; whether the document exists is left to it.
bool openInEditor(const QString &path);

// The message shown when openInEditor fails.
QString editorFailureMessage(const QString &document, const QString &programDir);

// Test seam: while an instance lives, openDefault hands its URL to `opener` instead of the system.
class ScopedUrlOpener {
public:
    using Opener = std::function<bool(const QUrl &)>;
    explicit ScopedUrlOpener(Opener opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener &) = delete;
    ScopedUrlOpener &operator=(const ScopedUrlOpener &) = delete;

private:
    Opener m_previous;
};

} // namespace quillmark
