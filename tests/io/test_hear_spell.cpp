#include "io/hear_spell.h"
#include "platform.h"
#include "qt_printers.h"
#include "support/recording_sound_player.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

namespace quillmark {
namespace {

// A sound as the test expects it: the file name, and the wait since the sound before it (ms).
struct Heard {
    QString file;
    int afterMs;
};

class HearSpellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.isValid());
        ASSERT_TRUE(QDir(m_game.path()).mkdir("Sounds"));
        // The game's files are lower case on disk; the entries do not always spell them so.
        QFile rune(m_game.filePath("Sounds/clerrune.wav"));
        ASSERT_TRUE(rune.open(QIODevice::WriteOnly));
        m_player = makePlayer(m_game.path());
    }

    std::unique_ptr<HearSpellPlayer> makePlayer(const QString &gameDir)
    {
        return std::make_unique<HearSpellPlayer>(
            m_sound,
            [this](const QString &text, bool withCancel) {
                m_questions << text +
                                   QLatin1StringView(withCancel ? " [Yes/No/Cancel]" : " [Yes/No]");
                if (m_answers.empty())
                    return HearAnswer::Cancel;
                const HearAnswer a = m_answers.front();
                m_answers.pop_front();
                return a;
            },
            [this](const QString &text) { m_messages << text; }, gameDir);
    }

    // The names of the files asked for. Windows finds a file whatever the case of its name, so
    // there the program asks for it as the entry spells it: names compare in small letters.
    QStringList files() const
    {
        QStringList names;
        for (const auto &r : m_sound.requests())
            names << lettersAsCompared(QFileInfo(r.path).fileName());
        return names;
    }
    static QString lettersAsCompared(const QString &name)
    {
        return test::kWindows ? name.toLower() : name;
    }

    // Lets the sequence play out, then checks the files in order and each wait, never shorter
    // than asked and not much longer. A loaded machine makes every timer of this thread late: a
    // 10 ms timer beside the sequence measures by how much, and the wait may be that much later.
    void expectHeard(const std::vector<Heard> &expected) const
    {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 lateness = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            lateness = std::max(lateness, now - lastTick - 10);
            lastTick = now;
        });
        probe.start(10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_player->playing(); }, 60000));
        probe.stop();
        QStringList names;
        for (const Heard &h : expected)
            names << lettersAsCompared(h.file);
        ASSERT_EQ(files(), names);
        const auto &requests = m_sound.requests();
        for (std::size_t i = 1; i < expected.size(); ++i) {
            const qint64 gap = requests[i].ms - requests[i - 1].ms;
            EXPECT_GE(gap, expected[i].afterMs - 1) << "before sound " << i; // clock in whole ms
            EXPECT_LE(gap, expected[i].afterMs + 50 + lateness)
                << "before sound " << i << ", timers up to " << lateness << " ms late";
        }
    }

    QTemporaryDir m_game;
    RecordingSoundPlayer m_sound;
    std::deque<HearAnswer> m_answers;
    QStringList m_questions;
    QStringList m_messages;
    std::unique_ptr<HearSpellPlayer> m_player;
};

struct EntryCase {
    Profession profession;
    int slot;
    const char *caption;
    std::vector<Heard> heard;
};

TEST_F(HearSpellTest, EntriesPlayTheirFilesWithTheirWaits)
{
    const EntryCase cases[] = {
        {Profession::Magician, 1, "Fire Bolt 2", {{"firbolt1.wav", 0}, {"firbolt2.wav", 500}}},
        {Profession::Magician,
         1,
         "Fire Arrow 2",
         {{"firarroa.wav", 0}, {"firarrob.wav", 500}, {"firarrob.wav", 10}}},
        {Profession::Magician,
         1,
         "Maelstrom",
         {{"manstrm.wav", 0},
          {"vdball2.wav", 800},
          {"vdball2.wav", 100},
          {"vdball2.wav", 100},
          {"vdball2.wav", 100},
          {"vdball2.wav", 300}}},
        {Profession::Cleric,
         4,
         "Wounding Triad",
         {{"wnding1.wav", 0},
          {"wnding2.wav", 500},
          {"wnding2.wav", 10},
          {"wnding2.wav", 10},
          {"wnding2.wav", 100}}},
        // Any caption, the empty row included; "\CLERRUNE.wav" finds the file clerrune.wav.
        {Profession::Magician, 3, "", {{"clerrune.wav", 0}}},
        {Profession::Arcanist, 4, "Resist Heat", {{"clerrune.wav", 0}}},
        {Profession::Cleric, 5, "Airwall", {{"airwall.wav", 0}}},
        // No entry: nothing at all.
        {Profession::Cleric, 5, "Dispell 3", {}},
        {Profession::Magician, 1, "", {}},
        {Profession::Mentalist, 1, "Leaping 1", {}},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.caption);
        m_sound.clear();
        m_player->hearSpell(c.profession, c.slot, QString::fromUtf8(c.caption));
        expectHeard(c.heard);
    }
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_player->waitsInProgress(), 0);

    m_sound.clear();
    m_player->hearSpell(Profession::Cleric, 2, "Prayer 1");
    ASSERT_EQ(m_sound.requests().size(), 1);
    EXPECT_EQ(QFileInfo(m_sound.requests()[0].path).canonicalFilePath(),
              QFileInfo(m_game.filePath("Sounds/clerrune.wav")).canonicalFilePath());
}

TEST_F(HearSpellTest, QuestionsChooseTheSequence)
{
    const QString iceBolt2 =
        "Wich spell do you want to hear?  Click yes for Wall of cold, No for Ice Bolt 2";
    m_answers = {HearAnswer::Yes, HearAnswer::No, HearAnswer::Cancel};

    m_player->hearSpell(Profession::Magician, 4, "Ice Bolt 2");
    expectHeard({{"wlocold.wav", 0}});
    m_sound.clear();
    m_player->hearSpell(Profession::Magician, 4, "Ice Bolt 2");
    expectHeard({{"icebolt1.wav", 0}, {"icebolt2.wav", 650}});
    m_sound.clear();
    m_player->hearSpell(Profession::Magician, 4, "Ice Bolt 2");
    expectHeard({});
    EXPECT_EQ(m_questions, QStringList(3, iceBolt2 + " [Yes/No/Cancel]"));

    // The one question without Cancel.
    m_questions.clear();
    m_answers = {HearAnswer::Yes};
    m_player->hearSpell(Profession::Arcanist, 2, "Mana Ball 1");
    EXPECT_EQ(m_questions,
              QStringList{"Wich spell do you want to hear?  Press yes for Mana Bolt 3, "
                          "No for Mana Ball 1 [Yes/No]"});
    expectHeard({{"manablt1.wav", 0}, {"manablt2.wav", 600}});
}

TEST_F(HearSpellTest, MessagesInsteadOfSounds)
{
    m_player->hearSpell(Profession::Arcanist, 1, "Void Spike 1");
    EXPECT_EQ(m_messages, QStringList{"Cant hear spell, no spell researched"});

    // Without a game directory every profession gets the message, the Mentalist too.
    m_messages.clear();
    auto noGame = makePlayer(QString());
    noGame->hearSpell(Profession::Magician, 1, "Fire Bolt 2");
    noGame->hearSpell(Profession::Mentalist, 1, "Leaping 1");
    EXPECT_EQ(m_messages, QStringList(2, missingGameDirectoryMessage()));
    EXPECT_TRUE(m_sound.requests().isEmpty());
    EXPECT_FALSE(missingGameDirectoryMessage().contains('\r'));
    EXPECT_FALSE(missingGameDirectoryMessage().contains('\n'));
}

TEST_F(HearSpellTest, CursorRowOfTheSelectedList)
{
    PlanState plan;
    ASSERT_TRUE(newPlan(plan, Profession::Magician));
    plan.listRow[0] = 5; // Fire Law row 5
    EXPECT_EQ(hearSpellCaption(plan), QStringLiteral("Fire Bolt 2"));
    m_player->hearSpell(plan);
    expectHeard({{"firbolt1.wav", 0}, {"firbolt2.wav", 500}});

    plan.selected = 0;
    EXPECT_EQ(hearSpellCaption(plan), QString());
}

// A Hear Spell given during a wait stops the sequence before it and plays its own.
TEST_F(HearSpellTest, SecondRunDuringAWaitReplacesTheFirst)
{
    QTimer::singleShot(100, Qt::PreciseTimer,
                       [&] { m_player->hearSpell(Profession::Magician, 2, "Sharp Edges"); });
    m_player->hearSpell(Profession::Magician, 1, "Fire Bolt 2");
    EXPECT_EQ(files(), QStringList{"firbolt1.wav"}) << "the request returns at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sound.requests().size() == 3; }, 60000));
    QTest::qWait(600); // firbolt2.wav would have been due by now

    EXPECT_EQ(files(), (QStringList{"firbolt1.wav", "sedges1.wav", "sedges2.wav"}));
    const auto &r = m_sound.requests();
    ASSERT_EQ(r.size(), 3);
    EXPECT_NEAR(double(r[1].ms - r[0].ms), 100, 50);
    EXPECT_GE(r[2].ms - r[1].ms, 499);
    EXPECT_LE(r[2].ms - r[1].ms, 550);
    EXPECT_EQ(m_player->waitsInProgress(), 0);
    EXPECT_FALSE(m_player->playing());
}

TEST_F(HearSpellTest, StopEndsTheWaitAndNoMoreSounds)
{
    QTimer::singleShot(100, [&] { m_player->hearSpell(Profession::Magician, 2, "Sharp Edges"); });
    QTimer::singleShot(200, [&] {
        EXPECT_EQ(m_player->waitsInProgress(), 1);
        m_player->abort();
        EXPECT_EQ(m_player->waitsInProgress(), 0);
    });
    m_player->hearSpell(Profession::Magician, 1, "Fire Bolt 2");
    QTest::qWait(800);
    EXPECT_EQ(files(), (QStringList{"firbolt1.wav", "sedges1.wav"}));
    EXPECT_FALSE(m_player->playing());

    // Nothing is left over: later sequences play in full, and the old ones stay silent.
    m_sound.clear();
    m_player->hearSpell(Profession::Magician, 1, "Fire Bolt 1");
    expectHeard({{"firbolt1.wav", 0}, {"firbolt2.wav", 380}});
}

// The window, and the player with it, may go away while a sequence waits.
TEST_F(HearSpellTest, DestroyedDuringAWait)
{
    QTimer::singleShot(100, [&] { m_player.reset(); });
    m_player->hearSpell(Profession::Magician, 1, "Fire Bolt 2");
    EXPECT_EQ(files(), QStringList{"firbolt1.wav"});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(files(), QStringList{"firbolt1.wav"});
}

TEST(HearSpellTable, EveryEntryIsWellFormed)
{
    for (const HearEntry &e : hearSpellTable()) {
        SCOPED_TRACE(std::string(e.caption));
        EXPECT_NE(e.profession, Profession::Mentalist);
        const SpellList *list = spellList(e.profession, e.slot);
        ASSERT_NE(list, nullptr);
        if (!e.anyCaption) {
            bool inList = false;
            for (const Spell &s : list->spells)
                inList = inList || s.name == e.caption;
            EXPECT_TRUE(inList) << "no such row";
            EXPECT_EQ(findHearEntry(e.profession, e.slot, e.caption), &e) << "shadowed";
        }
        for (const HearSequence *seq : {&e.yes, &e.no})
            for (const HearSound &s : *seq) {
                EXPECT_TRUE(s.file.starts_with('\\') && s.file.ends_with(".wav"));
                EXPECT_GE(s.times, 1);
            }
        EXPECT_EQ(e.kind == HearEntry::Message, e.yes.empty());
        EXPECT_EQ(e.kind == HearEntry::Question, !e.no.empty());
    }
}

} // namespace
} // namespace quillmark
