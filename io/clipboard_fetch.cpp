#include "io/clipboard_fetch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QStringDecoder>

#ifdef QUILLMARK_HAVE_XCB
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace quillmark {
namespace {

ClipboardText result(ClipboardText::Kind kind, QString text = {})
{
    return ClipboardText{kind, std::move(text)};
}

// Qt's own clipboard: this program's own, or a platform whose clipboard answers at once.
ClipboardText fromQt(qsizetype textCap, qsizetype htmlCap)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return result(ClipboardText::Kind::Nothing);
    const bool text = data->hasText();
    if (!text && !data->hasHtml())
        return result(ClipboardText::Kind::Nothing);
    const QString content = text ? data->text() : data->html();
    const qsizetype cap = text ? textCap : htmlCap;
    // No character takes fewer bytes in UTF-8 than one UTF-16 unit.
    if (content.size() > cap || content.toUtf8().size() > cap)
        return result(ClipboardText::Kind::TooLarge);
    return result(text ? ClipboardText::Kind::Text : ClipboardText::Kind::Html, content);
}

#ifdef QUILLMARK_HAVE_XCB

// HTML comes as UTF-8, or as UTF-16 with its byte-order mark (as browsers hand it over).
QString decodeHtml(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        return QString(utf16(bytes));
    }
    return QString::fromUtf8(bytes);
}

using Clock = std::chrono::steady_clock;

// The atoms a read names, interned together when the connection is made.
enum Atom { Clipboard, Targets, Incr, Utf8, PlainUtf8, Html, Plain, Property, AtomCount };
constexpr const char *kAtomNames[AtomCount] = {"CLIPBOARD",
                                               "TARGETS",
                                               "INCR",
                                               "UTF8_STRING",
                                               "text/plain;charset=utf-8",
                                               "text/html",
                                               "text/plain",
                                               "QUILLMARK_CLIPBOARD"};

#endif

} // namespace

#ifdef QUILLMARK_HAVE_XCB

// A connection to the X server with the atoms interned and, between reads that end well, the
// window the owner puts the clipboard's text on.
struct X11ClipboardReader::Connection {
    explicit Connection(const QByteArray &display)
        : c(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr))
    {
        if (xcb_connection_has_error(c))
            return;
        // One round trip for all the atoms: the requests first, then their replies.
        xcb_intern_atom_cookie_t cookies[AtomCount];
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(c, 0, uint16_t(strlen(kAtomNames[i])), kAtomNames[i]);
        for (int i = 0; i < AtomCount; ++i) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
            atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
        }
    }
    // The server destroys the window with the connection.
    ~Connection() { xcb_disconnect(c); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Whether the server still holds the connection; reading what came since the last read
    // shows it, and what came is stale.
    bool usable()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c))
            free(event);
        return !xcb_connection_has_error(c) &&
               std::find(std::begin(atoms), std::end(atoms), XCB_ATOM_NONE) == std::end(atoms);
    }

    // A window when there is none. The new one has an id the connection never gave before
    // (xcb hands its ids out in turn), so that nothing meant for an earlier window is taken for
    // an answer to this one.
    bool makeWindow()
    {
        if (window)
            return true;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (!screen)
            return false;
        window = xcb_generate_id(c);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        return true;
    }

    // After a read the owner did not see through: a late answer, or the rest of a transfer in
    // pieces, would land on this window. Destroying it ends the owner's transfer as well.
    void leaveWindow()
    {
        xcb_destroy_window(c, window);
        xcb_flush(c);
        window = 0;
    }

    ClipboardText converse(qsizetype textCap, qsizetype htmlCap);

    xcb_connection_t *c;
    xcb_atom_t atoms[AtomCount] = {};
    xcb_window_t window = 0;
    // Of the read under way.
    Clock::time_point deadline;
    int cancel = -1;

private:
    enum class Got { Value, None, TooLarge, NoAnswer };
    struct Reply {
        Got got = Got::NoAnswer;
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray bytes;
    };

    // Asks the owner to put the selection in `target` into our property and reads it, at most
    // `cap` bytes, following the owner's INCR transfer of a large value piece by piece. With no
    // owner the server itself answers that there is nothing.
    Reply convert(xcb_atom_t target, qsizetype cap)
    {
        const xcb_atom_t property = atoms[Property];
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, atoms[Clipboard], target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        const std::optional<bool> notified = waitFor([&](const xcb_generic_event_t *event) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                return std::optional<bool>();
            const auto *n = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            if (n->requestor != window || n->selection != atoms[Clipboard] || n->target != target)
                return std::optional<bool>();
            return std::optional<bool>(n->property != XCB_ATOM_NONE);
        });
        if (!notified)
            return {};
        if (!*notified)
            return {Got::None, XCB_ATOM_NONE, {}};
        Reply reply = read(cap, false);
        const bool incremental = reply.got == Got::Value && reply.type == atoms[Incr];
        // A large value comes in pieces: the INCR property holds the owner's lower bound of its
        // size, and deleting the property asks for the first piece. A bound above the cap ends the
        // transfer before it starts.
        quint32 bound = 0;
        if (incremental && reply.bytes.size() >= qsizetype(sizeof bound))
            std::memcpy(&bound, reply.bytes.constData(), sizeof bound);
        if (incremental && bound > quint64(cap))
            reply = {Got::TooLarge, XCB_ATOM_NONE, {}};
        xcb_delete_property(c, window, property);
        xcb_flush(c);
        return incremental && reply.got == Got::Value ? readIncrementally(cap) : reply;
    }

    // Reads the property, at most cap bytes; `remove` deletes it, which tells an INCR owner to
    // send the next piece.
    Reply read(qsizetype cap, bool remove)
    {
        // In 32-bit units, one more than the cap holds, so that a longer value shows.
        const uint32_t units = uint32_t(cap / 4 + 1);
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(c,
                                   xcb_get_property(c, remove, window, atoms[Property],
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, units),
                                   nullptr);
        if (!reply)
            return {};
        Reply out;
        out.type = reply->type;
        const int length = xcb_get_property_value_length(reply);
        if (reply->bytes_after > 0 || length > cap) {
            out.got = Got::TooLarge;
        } else {
            out.got = Got::Value;
            out.bytes =
                QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), length);
        }
        free(reply);
        return out;
    }

    Reply readIncrementally(qsizetype cap)
    {
        QByteArray whole;
        xcb_atom_t type = XCB_ATOM_NONE;
        for (;;) {
            const std::optional<bool> more = waitFor([&](const xcb_generic_event_t *event) {
                if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                    return std::optional<bool>();
                const auto *n = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                if (n->window != window || n->atom != atoms[Property] ||
                    n->state != XCB_PROPERTY_NEW_VALUE)
                    return std::optional<bool>();
                return std::optional<bool>(true);
            });
            if (!more)
                return {};
            Reply piece = read(cap - whole.size(), true);
            xcb_flush(c);
            if (piece.got != Got::Value)
                return piece;
            if (piece.bytes.isEmpty())
                return {Got::Value, type, whole};
            type = piece.type;
            whole += piece.bytes;
        }
    }

    // Waits, until the deadline or the cancel, for the event that `match` gives a value for;
    // the events it passes over are stale.
    template <typename Match> std::optional<bool> waitFor(Match match)
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                const std::optional<bool> matched = match(event);
                free(event);
                if (matched)
                    return matched;
            }
            if (xcb_connection_has_error(c))
                return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {cancel, POLLIN, 0}};
            if (::poll(fds, cancel >= 0 ? 2 : 1, int(left.count())) > 0 && fds[1].revents)
                return std::nullopt;
        }
    }
};

ClipboardText X11ClipboardReader::Connection::converse(qsizetype textCap, qsizetype htmlCap)
{
    // The formats first, so that only the one wanted is asked for.
    const Reply targets = convert(atoms[Targets], 16 * 1024);
    if (targets.got == Got::NoAnswer)
        return result(ClipboardText::Kind::NoAnswer);
    std::vector<xcb_atom_t> offered;
    if (targets.got == Got::Value) {
        offered.resize(std::size_t(targets.bytes.size()) / sizeof(xcb_atom_t));
        std::memcpy(offered.data(), targets.bytes.constData(), offered.size() * sizeof(xcb_atom_t));
    }
    // UTF-8 text first, then Latin-1 STRING, then what names itself plain text; HTML last.
    const struct {
        xcb_atom_t target;
        ClipboardText::Kind kind;
        QString (*decode)(const QByteArray &);
    } wanted[] = {
        {atoms[Utf8], ClipboardText::Kind::Text,
         [](const QByteArray &b) { return QString::fromUtf8(b); }},
        {atoms[PlainUtf8], ClipboardText::Kind::Text,
         [](const QByteArray &b) { return QString::fromUtf8(b); }},
        {XCB_ATOM_STRING, ClipboardText::Kind::Text,
         [](const QByteArray &b) { return QString::fromLatin1(b); }},
        {atoms[Plain], ClipboardText::Kind::Text,
         [](const QByteArray &b) { return QString::fromUtf8(b); }},
        {atoms[Html], ClipboardText::Kind::Html, decodeHtml},
    };
    for (const auto &w : wanted) {
        if (std::find(offered.begin(), offered.end(), w.target) == offered.end())
            continue;
        const Reply reply =
            convert(w.target, w.kind == ClipboardText::Kind::Html ? htmlCap : textCap);
        switch (reply.got) {
        case Got::Value:
            return result(w.kind, w.decode(reply.bytes));
        case Got::TooLarge:
            return result(ClipboardText::Kind::TooLarge);
        case Got::NoAnswer:
            return result(ClipboardText::Kind::NoAnswer);
        case Got::None:
            break; // refused after all: the next format
        }
    }
    return result(ClipboardText::Kind::Nothing);
}

#else

struct X11ClipboardReader::Connection {};

#endif

X11ClipboardReader::X11ClipboardReader(QByteArray display)
    : m_display(std::move(display))
{
}

X11ClipboardReader::~X11ClipboardReader() = default;

quint32 X11ClipboardReader::window() const
{
#ifdef QUILLMARK_HAVE_XCB
    return m_x ? m_x->window : 0;
#else
    return 0;
#endif
}

ClipboardText X11ClipboardReader::read(qsizetype textCap, qsizetype htmlCap, int patienceMs,
                                       int cancelFd)
{
#ifdef QUILLMARK_HAVE_XCB
    // The first read, or the X server went or dropped the connection: a new one.
    if (!m_x || !m_x->usable()) {
        m_x = std::make_unique<Connection>(m_display);
        if (!m_x->usable()) {
            m_x.reset();
            return result(ClipboardText::Kind::Nothing);
        }
    }
    Connection &x = *m_x;
    if (!x.makeWindow())
        return result(ClipboardText::Kind::Nothing);
    x.deadline = Clock::now() + std::chrono::milliseconds(patienceMs);
    x.cancel = cancelFd;
    const ClipboardText got = x.converse(textCap, htmlCap);
    if (got.kind == ClipboardText::Kind::NoAnswer || got.kind == ClipboardText::Kind::TooLarge)
        x.leaveWindow();
    return got;
#else
    Q_UNUSED(textCap);
    Q_UNUSED(htmlCap);
    Q_UNUSED(patienceMs);
    Q_UNUSED(cancelFd);
    return result(ClipboardText::Kind::Nothing);
#endif
}

QString clipboardRefusal(ClipboardText::Kind kind)
{
    if (kind == ClipboardText::Kind::NoAnswer)
        return QStringLiteral("The clipboard did not answer: the program that holds it did not "
                              "hand over its text within %1 seconds. Copy the plan again and "
                              "paste it once more.")
            .arg(kClipboardPatienceMs / 1000);
    return QStringLiteral("The clipboard holds more than 64 KiB of text: too much for a plan.");
}

#ifdef QUILLMARK_HAVE_XCB

// The thread of the X11 reads, for as long as the fetch lives: it waits until a read is wanted
// and reads on the reader it keeps.
struct ClipboardFetch::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    bool wanted = false;
    bool stopping = false;
    // Written to once, when the fetch goes: it ends a read under way at once.
    int stop[2] = {-1, -1};
    std::thread thread;

    Worker()
    {
        // Without it (no file descriptor left), a read under way runs to its patience.
        if (::pipe(stop) == 0)
            for (const int fd : stop)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ~Worker()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_one();
        if (stop[1] >= 0) {
            // Should it fail, the read runs to its patience.
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(stop[1], &byte, 1);
        }
        thread.join();
        for (const int fd : stop)
            if (fd >= 0)
                ::close(fd);
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;
};

void ClipboardFetch::work(Worker &worker)
{
    X11ClipboardReader reader;
    for (;;) {
        {
            std::unique_lock lock(worker.mutex);
            worker.changed.wait(lock, [&] { return worker.wanted || worker.stopping; });
            if (worker.stopping)
                return;
            worker.wanted = false;
        }
        const ClipboardText read = reader.read(m_textCap, m_htmlCap, m_patienceMs, worker.stop[0]);
        // Queued to the fetch's relay; the fetch stops this thread before the relay goes, and
        // what is still queued goes with the relay.
        QMetaObject::invokeMethod(
            &m_relay, [this, read] { deliver(read); }, Qt::QueuedConnection);
    }
}

#else

struct ClipboardFetch::Worker {};

#endif

ClipboardFetch::ClipboardFetch(qsizetype textCap, qsizetype htmlCap, int patienceMs)
    : m_textCap(textCap)
    , m_htmlCap(htmlCap)
    , m_patienceMs(patienceMs)
{
}

ClipboardFetch::~ClipboardFetch() = default;

void ClipboardFetch::deliver(const ClipboardText &read)
{
    m_busy = false;
    const Done done = std::move(m_done);
    m_done = nullptr;
    if (m_context)
        done(read);
}

bool ClipboardFetch::fetch(QObject *context, Done done)
{
    if (m_busy)
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
#ifdef QUILLMARK_HAVE_XCB
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
#else
    const bool x11 = false;
#endif
    if (!x11 || clipboard->ownsClipboard()) {
        done(fromQt(m_textCap, m_htmlCap));
        return true;
    }
#ifdef QUILLMARK_HAVE_XCB
    m_busy = true;
    m_context = context;
    m_done = std::move(done);
    if (!m_worker) {
        m_worker = std::make_unique<Worker>();
        m_worker->thread = std::thread([this, worker = m_worker.get()] { work(*worker); });
    }
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->wanted = true;
    }
    m_worker->changed.notify_one();
#else
    Q_UNUSED(context);
#endif
    return true;
}

} // namespace quillmark
