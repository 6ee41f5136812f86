#include "io/clipboard_fetch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#ifdef QUILLMARK_HAVE_XCB
#include <cstdlib>
#include <poll.h>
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

// One conversation with the clipboard's owner, on a connection of its own.
class X11Conversation {
public:
    X11Conversation(const QByteArray &display, Clock::time_point deadline)
        : m_deadline(deadline)
    {
        m_connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (!screen)
            return;
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        m_property = atom("QUILLMARK_CLIPBOARD");
        m_ok = m_property != XCB_ATOM_NONE;
    }
    ~X11Conversation()
    {
        if (m_window)
            xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }
    X11Conversation(const X11Conversation &) = delete;
    X11Conversation &operator=(const X11Conversation &) = delete;

    bool ok() const { return m_ok; }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    }

    bool hasOwner(xcb_atom_t selection)
    {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
        free(reply);
        return owned;
    }

    enum class Got { Value, None, TooLarge, NoAnswer };
    struct Reply {
        Got got = Got::NoAnswer;
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray bytes;
    };

    // Asks the owner to put the selection in `target` into our property and reads it, at most
    // `cap` bytes, following the owner's INCR transfer of a large value piece by piece.
    Reply convert(xcb_atom_t selection, xcb_atom_t target, qsizetype cap)
    {
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_convert_selection(m_connection, m_window, selection, target, m_property,
                              XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        const std::optional<bool> notified = waitFor([&](const xcb_generic_event_t *event) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                return std::optional<bool>();
            const auto *n = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            if (n->requestor != m_window || n->selection != selection)
                return std::optional<bool>();
            return std::optional<bool>(n->property != XCB_ATOM_NONE);
        });
        if (!notified)
            return {};
        if (!*notified)
            return {Got::None, XCB_ATOM_NONE, {}};
        Reply reply = read(cap, false);
        const bool incremental = reply.got == Got::Value && reply.type == m_incr;
        // A large value comes in pieces: the INCR property holds the owner's lower bound of its
        // size, and deleting the property asks for the first piece. A bound above the cap ends the
        // transfer before it starts.
        quint32 bound = 0;
        if (incremental && reply.bytes.size() >= qsizetype(sizeof bound))
            std::memcpy(&bound, reply.bytes.constData(), sizeof bound);
        if (incremental && bound > quint64(cap))
            reply = {Got::TooLarge, XCB_ATOM_NONE, {}};
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        return incremental && reply.got == Got::Value ? readIncrementally(cap) : reply;
    }

    xcb_atom_t m_incr = XCB_ATOM_NONE;

private:
    // Reads the property, at most cap bytes; `remove` deletes it, which tells an INCR owner to
    // send the next piece.
    Reply read(qsizetype cap, bool remove)
    {
        // In 32-bit units, one more than the cap holds, so that a longer value shows.
        const uint32_t units = uint32_t(cap / 4 + 1);
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, remove, m_window, m_property,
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
                if (n->window != m_window || n->atom != m_property ||
                    n->state != XCB_PROPERTY_NEW_VALUE)
                    return std::optional<bool>();
                return std::optional<bool>(true);
            });
            if (!more)
                return {};
            Reply piece = read(cap - whole.size(), true);
            xcb_flush(m_connection);
            if (piece.got != Got::Value)
                return piece;
            if (piece.bytes.isEmpty())
                return {Got::Value, type, whole};
            type = piece.type;
            whole += piece.bytes;
        }
    }

    // Waits, until the deadline, for the event that `match` gives a value for.
    template <typename Match> std::optional<bool> waitFor(Match match)
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const std::optional<bool> matched = match(event);
                free(event);
                if (matched)
                    return matched;
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, int(left.count()));
        }
    }

    Clock::time_point m_deadline;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    bool m_ok = false;
};

#endif

} // namespace

ClipboardText readX11Clipboard(const QByteArray &display, qsizetype textCap, qsizetype htmlCap,
                               int patienceMs)
{
#ifdef QUILLMARK_HAVE_XCB
    X11Conversation x(display, Clock::now() + std::chrono::milliseconds(patienceMs));
    if (!x.ok())
        return result(ClipboardText::Kind::Nothing);
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    if (!x.hasOwner(clipboard))
        return result(ClipboardText::Kind::Nothing);
    x.m_incr = x.atom("INCR");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    const xcb_atom_t plainUtf8 = x.atom("text/plain;charset=utf-8");
    const xcb_atom_t html = x.atom("text/html");
    const xcb_atom_t plain = x.atom("text/plain");

    // The formats first, so that only the one wanted is asked for.
    using Got = X11Conversation::Got;
    const X11Conversation::Reply targets = x.convert(clipboard, x.atom("TARGETS"), 16 * 1024);
    if (targets.got == Got::NoAnswer)
        return result(ClipboardText::Kind::NoAnswer);
    std::vector<xcb_atom_t> offered;
    if (targets.got == Got::Value) {
        offered.resize(std::size_t(targets.bytes.size()) / sizeof(xcb_atom_t));
        std::memcpy(offered.data(), targets.bytes.constData(), offered.size() * sizeof(xcb_atom_t));
    }
    auto offers = [&](xcb_atom_t a) {
        return a != XCB_ATOM_NONE && std::find(offered.begin(), offered.end(), a) != offered.end();
    };
    // UTF-8 text first, then Latin-1 STRING, then what names itself plain text; HTML last.
    const struct {
        xcb_atom_t target;
        ClipboardText::Kind kind;
        QString (*decode)(const QByteArray &);
    } wanted[] = {
        {utf8, ClipboardText::Kind::Text, [](const QByteArray &b) { return QString::fromUtf8(b); }},
        {plainUtf8, ClipboardText::Kind::Text,
         [](const QByteArray &b) { return QString::fromUtf8(b); }},
        {XCB_ATOM_STRING, ClipboardText::Kind::Text,
         [](const QByteArray &b) { return QString::fromLatin1(b); }},
        {plain, ClipboardText::Kind::Text,
         [](const QByteArray &b) { return QString::fromUtf8(b); }},
        {html, ClipboardText::Kind::Html, decodeHtml},
    };
    for (const auto &w : wanted) {
        if (!offers(w.target))
            continue;
        const X11Conversation::Reply reply =
            x.convert(clipboard, w.target, w.kind == ClipboardText::Kind::Html ? htmlCap : textCap);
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
#else
    Q_UNUSED(display);
    Q_UNUSED(patienceMs);
    return fromQt(textCap, htmlCap);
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

struct ClipboardFetch::Pending {
    std::thread worker;
    std::atomic<bool> running{false};
};

ClipboardFetch::ClipboardFetch(qsizetype textCap, qsizetype htmlCap)
    : m_textCap(textCap)
    , m_htmlCap(htmlCap)
    , m_pending(std::make_shared<Pending>())
{
}

ClipboardFetch::~ClipboardFetch()
{
    if (m_pending->worker.joinable())
        m_pending->worker.join();
}

bool ClipboardFetch::busy() const { return m_pending->running; }

bool ClipboardFetch::fetch(QObject *context, Done done)
{
    if (m_pending->running)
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
    if (m_pending->worker.joinable())
        m_pending->worker.join();
    m_pending->running = true;
    m_pending->worker = std::thread([pending = m_pending, context, textCap = m_textCap,
                                     htmlCap = m_htmlCap, done = std::move(done)] {
        const ClipboardText read = readX11Clipboard({}, textCap, htmlCap, kClipboardPatienceMs);
        // Queued to the window's thread; the window waits for this thread before it goes, and
        // the event goes with it.
        QMetaObject::invokeMethod(
            context,
            [pending, done, read] {
                pending->running = false;
                done(read);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace quillmark
