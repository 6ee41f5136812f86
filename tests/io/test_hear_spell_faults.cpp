// Hear Spell under pressure: a key held down, and the window going away while a box is open.

#include "io/hear_spell.h"
#include "qt_printers.h"
#include "support/recording_sound_player.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace quillmark {
namespace {

std::uintptr_t frameAddress() { return std::uintptr_t(__builtin_frame_address(0)); }

// Records, for every sound, how deep the event loops and the stack were when it was asked for.
class DepthSoundPlayer : public RecordingSoundPlayer {
public:
    std::uintptr_t stackBase = 0;
    int maxLoopLevel = 0;
    std::uintptr_t maxStack = 0;

    void note()
    {
        maxLoopLevel = std::max(maxLoopLevel, QThread::currentThread()->loopLevel());
        const std::uintptr_t here = frameAddress();
        if (here < stackBase)
            maxStack = std::max(maxStack, stackBase - here);
    }
    void play(const QString &path) override
    {
        note();
        RecordingSoundPlayer::play(path);
    }
};

class HearSpellFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.isValid());
        ASSERT_TRUE(QDir(m_game.path()).mkdir("Sounds"));
        makePlayer();
    }

    void makePlayer()
    {
        m_player = std::make_unique<HearSpellPlayer>(
            m_sound,
            [this](const QString &text, bool) {
                m_questions << text;
                return m_onAsk ? m_onAsk() : HearAnswer::Cancel;
            },
            [this](const QString &text) {
                m_messages << text;
                if (m_onTell)
                    m_onTell();
            },
            m_game.path());
    }

    QStringList files() const
    {
        QStringList names;
        for (const auto &r : m_sound.requests())
            names << QFileInfo(r.path).fileName();
        return names;
    }

    QTemporaryDir m_game;
    DepthSoundPlayer m_sound;
    QStringList m_questions;
    QStringList m_messages;
    std::function<HearAnswer()> m_onAsk;
    std::function<void()> m_onTell;
    std::unique_ptr<HearSpellPlayer> m_player;
};

// Ctrl+H held down: a thousand requests, each one given while the sequence before it waits. Each
// stops the one before; none runs inside another's wait, so the event loops and the stack stay as
// deep as for a single request, and only the last sequence plays to its end.
TEST_F(HearSpellFaults, RequestsDuringASequenceDoNotNest)
{
    constexpr int kRequests = 1000;
    m_sound.stackBase = frameAddress();
    QEventLoop loop;
    int requests = 0;
    // Each key repeat is an event of its own, as from the keyboard: a new timer every time. (A
    // timer of 1 ms takes up to 20 ms on a loaded machine under Wine, and a thousand of them
    // outlasted the deadline below.)
    std::function<void()> press = [&] {
        if (++requests < kRequests)
            QTimer::singleShot(0, &loop, press);
        m_sound.note();
        m_player->hearSpell(Profession::Magician, 1, "Fire Bolt 2");
    };
    QTimer done;
    done.setInterval(10);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (requests == kRequests && !m_player->playing())
            loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a hang fails rather than blocks
    QTimer::singleShot(0, &loop, press);
    done.start();
    loop.exec();

    EXPECT_EQ(requests, kRequests);
    RecordProperty("max_loop_level", m_sound.maxLoopLevel);
    RecordProperty("max_stack_bytes", int(m_sound.maxStack));
    EXPECT_EQ(m_sound.maxLoopLevel, 1) << "only the test's own event loop runs";
    EXPECT_LT(m_sound.maxStack, 256u * 1024u) << "stack in use at the deepest sound";
    const QStringList heard = files();
    EXPECT_EQ(heard.count("firbolt1.wav"), kRequests);
    ASSERT_EQ(heard.count("firbolt2.wav"), 1) << "only the last sequence goes on after its wait";
    EXPECT_EQ(heard.back(), "firbolt2.wav");
    const auto &r = m_sound.requests();
    EXPECT_GE(r.back().ms - r[r.size() - 2].ms, 499);
    EXPECT_EQ(m_player->waitsInProgress(), 0);
}

// Further requests while a question is open are ignored, so boxes do not pile up either.
TEST_F(HearSpellFaults, RequestsWhileAQuestionIsOpenAreIgnored)
{
    m_onAsk = [&] {
        m_player->hearSpell(Profession::Magician, 4, "Ice Bolt 2");
        m_player->hearSpell(Profession::Magician, 1, "Fire Bolt 2");
        m_player->hearSpell(Profession::Arcanist, 1, "Void Spike 1");
        EXPECT_FALSE(m_player->run(*findHearEntry(Profession::Magician, 4, "Coldball 1")));
        EXPECT_TRUE(m_sound.requests().isEmpty());
        return HearAnswer::Yes;
    };
    m_player->hearSpell(Profession::Magician, 4, "Ice Bolt 2");
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(files(), QStringList{"wlocold.wav"});

    // The same holds for a message box.
    m_onAsk = nullptr;
    m_onTell = [&] { m_player->hearSpell(Profession::Magician, 4, "Ice Bolt 2"); };
    m_player->hearSpell(Profession::Arcanist, 1, "Void Spike 1");
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_questions.size(), 1);

    // Once the boxes are closed, requests play again.
    m_onTell = nullptr;
    m_sound.clear();
    m_player->hearSpell(Profession::Cleric, 5, "Airwall");
    EXPECT_EQ(files(), QStringList{"airwall.wav"});
}

// The window closes while a question is open: its answer plays nothing, whether the player was
// only stopped or destroyed with the window.
TEST_F(HearSpellFaults, ClosedWhileABoxIsOpen)
{
    m_onAsk = [&] {
        m_player->stop();
        return HearAnswer::No;
    };
    EXPECT_FALSE(m_player->run(*findHearEntry(Profession::Magician, 4, "Coldball 1")));
    EXPECT_TRUE(m_sound.requests().isEmpty());
    EXPECT_FALSE(m_player->playing());

    m_onAsk = [&] {
        m_player.reset();
        return HearAnswer::Yes;
    };
    HearSpellPlayer *player = m_player.get();
    player->hearSpell(Profession::Cleric, 4, "Bleeding 3");
    EXPECT_EQ(m_player, nullptr);
    QTest::qWait(1000);
    EXPECT_TRUE(m_sound.requests().isEmpty());

    // A message box works the same way.
    makePlayer();
    m_onTell = [&] { m_player.reset(); };
    m_player->hearSpell(Profession::Arcanist, 1, "Void Spike 1");
    EXPECT_EQ(m_player, nullptr);
    EXPECT_EQ(m_messages.size(), 1);
}

} // namespace
} // namespace quillmark
