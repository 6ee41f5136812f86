#pragma once

#include <QObject>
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
// whole. Here the conversation runs on a connection and a thread of its own: the formats are asked
// first, only the wanted one is fetched, at most its cap of it (a larger one is refused from its
// announced size), and the whole read gives up after kClipboardPatienceMs. Elsewhere (this
// program's own clipboard, Windows, Wayland, the offscreen platform of the tests) QClipboard
// answers at once, and the result comes at once too.
class ClipboardFetch {
public:
    using Done = std::function<void(const ClipboardText &)>;

    // At most `textCap` bytes of text, and `htmlCap` bytes of HTML.
    ClipboardFetch(qsizetype textCap, qsizetype htmlCap);
    // Waits for a read still under way (at most kClipboardPatienceMs); its result is dropped.
    ~ClipboardFetch();
    ClipboardFetch(const ClipboardFetch &) = delete;
    ClipboardFetch &operator=(const ClipboardFetch &) = delete;

    // Reads the clipboard and calls `done` with what it holds, in the thread of `context` (the
    // window), either before fetch returns or later from the event loop; never when `context` is
    // gone by then. Returns false, and calls nothing, while an earlier read is still under way.
    bool fetch(QObject *context, Done done);

    bool busy() const;

private:
    struct Pending;
    qsizetype m_textCap;
    qsizetype m_htmlCap;
    std::shared_ptr<Pending> m_pending;
};

// The X11 conversation itself, on the calling thread: for the tests, and for the fetch's thread.
// `display` is the X display's name (":0"); empty takes $DISPLAY.
ClipboardText readX11Clipboard(const QByteArray &display, qsizetype textCap, qsizetype htmlCap,
                               int patienceMs);

} // namespace quillmark
