#include "io/sound.h"
#include "support/recording_sound_player.h"

#include "platform.h"
#include "qt_printers.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quillmark;
using namespace Qt::StringLiterals;

namespace {

// Counts the default sounds instead of making them.
class CountingSoundPlayer : public QtSoundPlayer {
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// A mono 16-bit PCM wave file of a 440 Hz tone.
void writeWave(const QString &path, double seconds)
{
    const quint32 rate = 22050;
    const auto frames = static_cast<quint32>(rate * seconds);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Runs the event loop until `done` holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; !done() && waited < ms; waited += 10)
        QTest::qWait(10);
    return done();
}

// The program makes the default sound itself for a file that cannot be played. On Windows the
// system does that (sndPlaySoundA without SND_NODEFAULT), so the program's own never sounds there.
int beeps(int elsewhere) { return test::kWindows ? 0 : elsewhere; }

class Sound : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    CountingSoundPlayer m_player;
};

TEST_F(Sound, MissingOrForeignFileBeepsOnce)
{
    m_player.play(path(u"Sounds//missing.wav"_s));
    EXPECT_EQ(m_player.beeps, beeps(1));

    writeFile(path(u"notes.wav"_s), "This is no wave file, just text.\n");
    m_player.play(path(u"notes.wav"_s));
    EXPECT_EQ(m_player.beeps, beeps(2));

    m_player.play(m_dir.path());
    EXPECT_EQ(m_player.beeps, beeps(3));

    QTest::qWait(200);
    EXPECT_EQ(m_player.beeps, beeps(3));
}

TEST_F(Sound, BrokenWaveFileBeepsEveryTimeItIsPlayed)
{
    // A wave header over nothing: only loading finds the fault.
    writeFile(path(u"broken.wav"_s), QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_player.play(path(u"broken.wav"_s));
        EXPECT_TRUE(waitFor([&] { return m_player.beeps == beeps(attempt); }))
            << "attempt " << attempt;
    }
    QTest::qWait(200);
    EXPECT_EQ(m_player.beeps, beeps(2));
}

TEST_F(Sound, PlayableWaveFileDoesNotBeep)
{
    // Without a sound server QSoundEffect still loads the file and plays into nothing.
    writeWave(path(u"empty.wav"_s), 0.1);
    ASSERT_TRUE(QDir().mkpath(path(u"Sounds"_s)));
    writeWave(path(u"Sounds/CLERRUNE.wav"_s), 0.1);

    m_player.play(path(u"empty.wav"_s));
    m_player.play(path(u"empty.wav"_s));
    // The game's own file is written in capitals; the request in small letters finds it.
    m_player.play(path(u"Sounds//clerrune.wav"_s));
    QTest::qWait(500);
    m_player.play(path(u"Sounds//clerrune.wav"_s));
    QTest::qWait(500);
    EXPECT_EQ(m_player.beeps, 0);
}

TEST_F(Sound, GoodSoundAfterABadOne)
{
    writeFile(path(u"broken.wav"_s), QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    writeWave(path(u"empty.wav"_s), 0.1);
    m_player.play(path(u"broken.wav"_s));
    ASSERT_TRUE(waitFor([&] { return m_player.beeps == beeps(1); }));
    m_player.play(path(u"empty.wav"_s));
    QTest::qWait(500);
    EXPECT_EQ(m_player.beeps, beeps(1));
}

TEST_F(Sound, PlayingDoesNotWaitForTheSound)
{
    writeWave(path(u"long.wav"_s), 3);
    QElapsedTimer clock;
    clock.start();
    m_player.play(path(u"long.wav"_s));
    m_player.play(path(u"long.wav"_s));
    EXPECT_LT(clock.elapsed(), 1500) << "a 3 s sound held the caller";
    EXPECT_EQ(m_player.beeps, 0);
    // Qt Multimedia loads the sample on a thread of its own and hands the loader back for
    // deletion later; give it the event loop to finish, or the leak checker sees the loader
    // still pending when the process ends.
    QTest::qWait(500);
}

TEST(RecordingSoundPlayer, RecordsEveryRequestInOrder)
{
    RecordingSoundPlayer player;
    player.play(u"/Sounds//firbolt1.wav"_s);
    QTest::qWait(20);
    player.play(u"/Sounds//firbolt2.wav"_s);
    EXPECT_EQ(player.paths(),
              QStringList({u"/Sounds//firbolt1.wav"_s, u"/Sounds//firbolt2.wav"_s}));
    ASSERT_EQ(player.requests().size(), 2);
    EXPECT_GE(player.requests()[1].ms - player.requests()[0].ms, 20);
    player.clear();
    EXPECT_TRUE(player.paths().isEmpty());
}

} // namespace
