// The clipboard on X11, where reading it is a conversation with the program that holds it: Paste
// Plan and Compare With > The Clipboard never freeze the window, whatever that program does. The
// test starts an X server of its own (Xvfb) and runs itself again on it, with clipboard owners
// that never answer, stall, or hand over far too much (clipboard_owner.cpp).

#include "window_fixture.h"

#include "io/clipboard_fetch.h"
#include "io/cp1252.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "support/plan_builders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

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
                QStringLiteral("640x480x24")});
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
                 {QStringLiteral("--gtest_filter=ClipboardOnX11.*")});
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
    }
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;
    bool ready() const { return m_ready; }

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
// that does not answer is given up on.
TEST_F(ClipboardOnX11, FormatsFirstAtMostTheCapAndAnEnd)
{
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
        const ClipboardText read =
            readX11Clipboard({}, kMaxPlanBytes, kMaxPlanHtmlBytes, kClipboardPatienceMs);
        EXPECT_EQ(int(read.kind), int(c.kind));
        EXPECT_EQ(read.text, c.text);
    }
    // Nobody holds the clipboard once its owner has gone.
    EXPECT_EQ(
        int(readX11Clipboard({}, kMaxPlanBytes, kMaxPlanHtmlBytes, kClipboardPatienceMs).kind),
        int(Kind::Nothing));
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

} // namespace
