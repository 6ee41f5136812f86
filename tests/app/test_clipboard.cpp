// The clipboard on X11, where reading it is a conversation with the program that holds it: Paste
// Plan and Compare With > The Clipboard never freeze the window, whatever that program does. The
// test starts an X server of its own (Xvfb) and runs itself again on it, with clipboard owners
// that never answer, stall, or hand over far too much (clipboard_owner.cpp). On the same server,
// a window shown anew, whose first paint waits for its activation there.

#include "window_fixture.h"

#include "app/reach_dialog.h"
#include "io/clipboard_fetch.h"
#include "io/cp1252.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "support/plan_builders.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

using namespace quillmark;

namespace {

constexpr const char *kInside = "QUILLMARK_CLIPBOARD_X11";

// The outer run: an X server of the test's own, and this program again on it, as a timed
// subprocess with a generous limit, so that a freeze fails the test rather than hanging it.
TEST(ClipboardX11, OnAnX11ServerOfItsOwn)
{
    if (qEnvironmentVariableIsSet(kInside))
        GTEST_SKIP() << "this is the run on the X server";
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1024x768x24")});
    if (!xvfb.waitForStarted(30'000))
        GTEST_SKIP() << "Xvfb (Debian package xvfb) cannot be started here";
    while (!xvfb.canReadLine() && xvfb.waitForReadyRead(60'000)) {
    }
    const QString display = QString::fromLatin1(xvfb.readLine().trimmed());
    ASSERT_FALSE(display.isEmpty()) << "Xvfb named no display";

    QProcess inside;
    inside.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QLatin1String(kInside), QStringLiteral("1"));
    inside.setProcessEnvironment(environment);
    inside.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ClipboardOnX11.*:WindowsOnX11.*")});
    const bool ended = inside.waitForFinished(300'000);
    if (!ended)
        inside.kill();
    xvfb.kill();
    xvfb.waitForFinished(30'000);
    ASSERT_TRUE(ended) << "the run on the X server froze";
    EXPECT_EQ(inside.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(inside.exitCode(), 0) << "a test on the X server failed (see above)";
}

// A program holding the clipboard, as the test asks (see clipboard_owner.cpp).
class Owner {
public:
    explicit Owner(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(QUILLMARK_CLIPBOARD_OWNER), arguments);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(60'000)) {
        }
        m_ready = m_process.readLine().trimmed() == "ready";
    }
    ~Owner()
    {
        m_process.kill();
        m_process.waitForFinished(30'000);
        // The X server lets the clipboard go once it has seen the connection close, which may be
        // after the process has ended: the next read would find the owner gone but still named.
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c) == 0) {
            const char name[] = "CLIPBOARD";
            xcb_intern_atom_reply_t *atom =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
            const bool gone = !atom || atom->atom == XCB_ATOM_NONE || QTest::qWaitFor([&] {
                xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
                    c, xcb_get_selection_owner(c, atom->atom), nullptr);
                const bool none = !owner || owner->owner == XCB_WINDOW_NONE;
                free(owner);
                return none;
            });
            EXPECT_TRUE(gone) << "the X server still names the ended owner";
            free(atom);
        }
        xcb_disconnect(c);
    }
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;
    bool ready() const { return m_ready; }
    // Waits until the owner has been asked for the clipboard.
    bool asked()
    {
        while (m_process.readLine().trimmed() != "asked")
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(60'000))
                return false;
        return true;
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

// A plan of another profession than the window starts with, as File > Save writes it.
QString annsPlan()
{
    return fromWindows1252(
        planFileText(test::planOf(Profession::Cleric, {1, 2, 2}), QStringLiteral("Ann")));
}

class ClipboardOnX11 : public WindowTest {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kInside))
            GTEST_SKIP() << "runs in ClipboardX11.OnAnX11ServerOfItsOwn, on an X server of its own";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        WindowTest::SetUp();
    }
};

// The formats are asked first, only the wanted one is fetched, and at most 64 KiB of it; an owner
// that does not answer is given up on. One reader asks every owner in turn, each read after one
// that got no answer or too much; a read that went well keeps the window (and the connection).
TEST_F(ClipboardOnX11, FormatsFirstAtMostTheCapAndAnEnd)
{
    X11ClipboardReader reader;
    using Kind = ClipboardText::Kind;
    const struct {
        QStringList owner;
        Kind kind;
        QString text;
    } cases[] = {
        {{QStringLiteral("silent")}, Kind::NoAnswer, {}},
        {{QStringLiteral("stall-data")}, Kind::NoAnswer, {}},
        {{QStringLiteral("huge")}, Kind::TooLarge, {}},
        {{QStringLiteral("understated")}, Kind::TooLarge, {}},
        {{QStringLiteral("text"), annsPlan()}, Kind::Text, annsPlan()},
        {{QStringLiteral("text"), QString::fromUtf8("Zo\u00eb")},
         Kind::Text,
         QString::fromUtf8("Zo\u00eb")},
        {{QStringLiteral("html"), QStringLiteral("<p>Ann</p>")},
         Kind::Html,
         QStringLiteral("<p>Ann</p>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.owner.join(QLatin1Char(' ')).toStdString());
        Owner owner(c.owner);
        ASSERT_TRUE(owner.ready());
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            const quint32 before = reader.window();
            const ClipboardText read =
                reader.read(kMaxPlanBytes, kMaxPlanHtmlBytes, kClipboardPatienceMs);
            EXPECT_EQ(int(read.kind), int(c.kind));
            EXPECT_EQ(read.text, c.text);
            if (read.text.isEmpty())
                break; // the owner stalls: once is enough
            if (time == 2) {
                EXPECT_EQ(reader.window(), before) << "a read made a new window";
            }
        }
    }
    // Nobody holds the clipboard once its owner has gone.
    EXPECT_EQ(int(reader.read(kMaxPlanBytes, kMaxPlanHtmlBytes, kClipboardPatienceMs).kind),
              int(Kind::Nothing));
}

// After a read that got no answer in time, the owner's late answer is not taken for the answer
// to the next read; and a connection the X server dropped is made again for the next read.
TEST_F(ClipboardOnX11, ALateAnswerOrADroppedConnectionSpoilsNoLaterRead)
{
    using Kind = ClipboardText::Kind;
    X11ClipboardReader reader;
    {
        Owner late({QStringLiteral("late"), annsPlan()});
        ASSERT_TRUE(late.ready());
        // The owner holds the first question until the next comes, so any patience runs out.
        EXPECT_EQ(int(reader.read(kMaxPlanBytes, kMaxPlanHtmlBytes, 100).kind),
                  int(Kind::NoAnswer));
        const ClipboardText read =
            reader.read(kMaxPlanBytes, kMaxPlanHtmlBytes, kClipboardPatienceMs);
        EXPECT_EQ(int(read.kind), int(Kind::Text));
        EXPECT_EQ(read.text, annsPlan());
    }

    Owner owner({QStringLiteral("text"), annsPlan()});
    ASSERT_TRUE(owner.ready());
    ASSERT_EQ(int(reader.read(kMaxPlanBytes, kMaxPlanHtmlBytes, kClipboardPatienceMs).kind),
              int(Kind::Text));
    // The server drops the reader's connection (as when the X server goes, or a player's
    // xkill): a round trip of our own makes sure it has.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    xcb_kill_client(other, reader.window());
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    const ClipboardText read = reader.read(kMaxPlanBytes, kMaxPlanHtmlBytes, kClipboardPatienceMs);
    EXPECT_EQ(int(read.kind), int(Kind::Text));
    EXPECT_EQ(read.text, annsPlan());
}

// A read under way ends at once when its fetch goes (with a patience far beyond the run's time
// limit, the run would freeze if it waited), and its result comes to nobody; when only the
// window that asked goes, the read runs to its end and its result is dropped.
TEST_F(ClipboardOnX11, AFetchOrItsWindowGoneWhileTheOwnerIsAsked)
{
    Owner owner({QStringLiteral("silent")});
    ASSERT_TRUE(owner.ready());
    bool called = false;
    {
        QObject context;
        ClipboardFetch fetch(kMaxPlanBytes, kMaxPlanHtmlBytes, 3'600'000);
        ASSERT_TRUE(fetch.fetch(&context, [&](const ClipboardText &) { called = true; }));
        ASSERT_TRUE(owner.asked());
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(called);

    ClipboardFetch fetch(kMaxPlanBytes, kMaxPlanHtmlBytes, 100);
    auto context = std::make_unique<QObject>();
    ASSERT_TRUE(fetch.fetch(context.get(), [&](const ClipboardText &) { called = true; }));
    EXPECT_FALSE(fetch.fetch(context.get(), [&](const ClipboardText &) { called = true; }))
        << "a second read while the first is under way";
    ASSERT_TRUE(owner.asked());
    context.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fetch.busy(); }, 60'000));
    EXPECT_FALSE(called);
}

// Paste Plan and Compare With > The Clipboard return at once; the window goes on while the
// clipboard is asked (a timer of the window's thread keeps firing), and the answer, or the
// message that none came, follows.
TEST_F(ClipboardOnX11, PasteAndCompareNeverFreezeTheWindow)
{
    open();
    const PlanState magician = window->plan();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    const struct {
        const char *what;
        QStringList owner;
        bool compare;
        QString message; // empty: the plan comes
    } cases[] = {
        {"paste from a silent owner",
         {QStringLiteral("silent")},
         false,
         clipboardRefusal(ClipboardText::Kind::NoAnswer)},
        {"compare with a silent owner",
         {QStringLiteral("silent")},
         true,
         clipboardRefusal(ClipboardText::Kind::NoAnswer)},
        {"paste 100 MB",
         {QStringLiteral("huge")},
         false,
         clipboardRefusal(ClipboardText::Kind::TooLarge)},
        {"paste a plan", {QStringLiteral("text"), annsPlan()}, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner(c.owner);
        ASSERT_TRUE(owner.ready());
        dialogs.clear();
        ticks = 0;
        if (c.compare) {
            dialogs.queueChoice(1); // The Clipboard
            action(QStringLiteral("PlanCompare"))->trigger();
        } else {
            action(QStringLiteral("EditPastePlan"))->trigger();
        }
        const std::size_t asked = c.compare ? 1 : 0; // the choice between a file and the clipboard
        EXPECT_EQ(dialogs.shown().size(), asked) << "nothing is known before the clipboard answers";
        if (c.message.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return window->plan().profession == Profession::Cleric ||
                           dialogs.shown().size() > asked;
                },
                60'000));
            EXPECT_EQ(window->plan().level, 3);
            EXPECT_EQ(dialogs.shown().size(), asked) << dialogs.shown().back().text.toStdString();
            window->setPlan(magician);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown().size() > asked; }, 60'000));
        EXPECT_EQ(dialogs.shown().back().text, c.message);
        EXPECT_GT(ticks, 0) << "the window's thread waited for the clipboard";
        EXPECT_EQ(window->plan(), magician);
    }

    // The window's own clipboard is read at once, as Qt holds it.
    action(QStringLiteral("EditCopyPlan"))->trigger();
    dialogs.clear();
    action(QStringLiteral("EditPastePlan"))->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(window->plan(), magician);
}

// Shown anew, Reach Spells holds its first paint while the X server's note that it has the
// keyboard may still be on its way: it is painted all the same, as it paints itself, each time.
TEST(WindowsOnX11, ReachSpellsShownAnewIsPaintedWhole)
{
    if (!qEnvironmentVariableIsSet(kInside))
        GTEST_SKIP() << "runs in ClipboardX11.OnAnX11ServerOfItsOwn, on an X server of its own";
    struct Paints : QObject {
        int whileActive = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && static_cast<QWidget *>(watched)->isActiveWindow())
                ++whileActive;
            return false;
        }
    };
    // A steady caret: a blink between the two pictures below would tell them apart.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    ReachDialog dialog(test::planOf(Profession::Magician, {1, 1, 3}));
    dialog.resize(dialog.sizeHint());
    dialog.move(0, 0); // wholly on the screen
    for (int shown = 1; shown <= 3; ++shown) {
        SCOPED_TRACE(shown);
        Paints paints;
        dialog.installEventFilter(&paints);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.whileActive > 0; }, 60'000));
        // The screen's picture is asked for on the connection that sent the window's pixels, so
        // the X server has drawn them by then.
        const QImage screen = dialog.screen()->grabWindow(dialog.winId()).toImage();
        EXPECT_TRUE(screen.convertToFormat(QImage::Format_RGB32) ==
                    dialog.grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "the screen shows other pixels";
        dialog.removeEventFilter(&paints);
        dialog.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    }
    QApplication::setCursorFlashTime(flash);
}

} // namespace
