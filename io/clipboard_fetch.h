#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace quillmark {

// What the clipboard held when it was asked.
struct ClipboardText {
    enum class Kind {
        Text,     // plain text, in `text`
        Html,     // no plain text but HTML (a part of a web page), in `text`
        Nothing,  // no text of either kind, or no clipboard at all
        TooLarge, // more than the cap: nothing of it was read
        NoAnswer, // the program that holds the clipboard did not hand it over in time
    };
    Kind kind = Kind::Nothing;
    QString text;
};

// What the player is told when the clipboard's text is too large or did not come.
QString clipboardRefusal(ClipboardText::Kind kind);

// How long the program holding the clipboard is given to hand it over.
inline constexpr int kClipboardPatienceMs = 2000;

// Reads the clipboard without ever freezing the window. On X11 the clipboard is a conversation
// with the program that holds it, which may never answer: Qt's QClipboard waits up to 5 s for each
// question (three of them for one text()) with the window frozen, and fetches a 100 MB clipboard
// whole. Here the conversation runs on a thread of its own, made at the first such read and kept
// with its connection to the X server (X11ClipboardReader) until the fetch goes: the formats are
// asked first, only the wanted one is fetched, at most its cap of it (a larger one is refused from
// its announced size), and the whole read gives up after its patience. Elsewhere (this program's
// own clipboard, Windows, Wayland, the offscreen platform of the tests) QClipboard answers at
// once, and the result comes at once too.
class ClipboardFetch {
public:
    using Done = std::function<void(const ClipboardText &)>;

    // At most `textCap` bytes of text, and `htmlCap` bytes of HTML; the program holding the
    // clipboard is given `patienceMs` to hand it over.
    ClipboardFetch(qsizetype textCap, qsizetype htmlCap, int patienceMs = kClipboardPatienceMs);
    // Ends a read still under way at once; its result is dropped.
    ~ClipboardFetch();
    ClipboardFetch(const ClipboardFetch &) = delete;
    ClipboardFetch &operator=(const ClipboardFetch &) = delete;

    // Reads the clipboard and calls `done` with what it holds, either before fetch returns or
    // later from the event loop of the thread that made the fetch, where `context` (the window)
    // must live; never when `context` is gone by then. Returns false, and calls nothing, while an
    // earlier read is still under way.
    bool fetch(QObject *context, Done done);

    bool busy() const { return m_busy; }

private:
    struct Worker;
    void work(Worker &worker);
    void deliver(const ClipboardText &read);

    const qsizetype m_textCap;
    const qsizetype m_htmlCap;
    const int m_patienceMs;
    // Only in the thread that made the fetch.
    bool m_busy = false;
    QPointer<QObject> m_context;
    Done m_done;
    // Where the worker's results arrive, in the thread that made the fetch.
    QObject m_relay;
    std::unique_ptr<Worker> m_worker;
};

// The X11 conversation itself, on the calling thread: for the fetch's thread, and for the tests.
// It keeps its connection to the X server, its window and the atoms it interned from one read to
// the next, and makes the connection again when the server has dropped it. A read that got no
// answer in time, or too much, leaves its window behind, so that a late answer or the rest of a
// transfer cannot pass for a later read's: the next read makes a window of its own.
class X11ClipboardReader {
public:
    // `display` is the X display's name (":0"); empty takes $DISPLAY.
    explicit X11ClipboardReader(QByteArray display = {});
    ~X11ClipboardReader();
    X11ClipboardReader(const X11ClipboardReader &) = delete;
    X11ClipboardReader &operator=(const X11ClipboardReader &) = delete;

    // At most `textCap` bytes of text and `htmlCap` of HTML, within `patienceMs`. A read gives up
    // at once (NoAnswer) when `cancelFd`, a file descriptor, becomes readable.
    ClipboardText read(qsizetype textCap, qsizetype htmlCap, int patienceMs, int cancelFd = -1);

    // The window the next read asks from, 0 when it makes a new one; it names the reader's
    // connection to the X server.
    quint32 window() const;

private:
    struct Connection;
    QByteArray m_display;
    std::unique_ptr<Connection> m_x;
};

} // namespace quillmark
