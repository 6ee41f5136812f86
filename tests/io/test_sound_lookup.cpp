// Finding the game's sound files, whose names differ in letter case from the game's spelling,
// without going through the sound folder again for every sound.

#include "io/game_dir.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace quillmark {
namespace {

#ifdef _WIN32

// Windows finds a file whatever the letter case of its name, so every path stands as the game
// spells it and no folder is ever gone through.
TEST(SoundLookup, PathsStandAsTheGameSpellsThem)
{
    QTemporaryDir game;
    ASSERT_TRUE(game.isValid());
    ASSERT_TRUE(QDir(game.path()).mkdir("Sounds"));
    ASSERT_TRUE(QFile(game.filePath("Sounds/clerrune.wav")).open(QIODevice::WriteOnly));
    const QString dir = QDir::toNativeSeparators(game.path());
    const int before = soundFolderListings();
    for (const char *name : {"\\CLERRUNE.wav", "\\clerrune.wav", "\\groan.wav"}) {
        const QString path = soundPath(dir, QString::fromLatin1(name));
        EXPECT_EQ(path, dir + "\\Sounds\\" + QString::fromLatin1(name));
        EXPECT_EQ(resolveSoundFile(path), path);
    }
    EXPECT_TRUE(QFile::exists(soundPath(dir, "\\CLERRUNE.wav")))
        << "found under the game's spelling";
    EXPECT_EQ(clickSoundFile(dir), soundPath(dir, "\\empty.wav"));
    EXPECT_EQ(clickSoundFile(QString()), "\\Sounds\\\\empty.wav");
    EXPECT_EQ(soundFolderListings(), before);
}

#else

class SoundLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.isValid());
        ASSERT_TRUE(QDir(m_game.path()).mkdir("Sounds"));
        for (const char *name : {"clerrune.wav", "Life1.wav", "empty.wav"})
            ASSERT_TRUE(QFile(sounds() + QLatin1StringView(name)).open(QIODevice::WriteOnly));
        settle();
    }

    QString sounds() const { return m_game.filePath("Sounds/"); }
    QString path(const char *name) const
    {
        return soundPath(m_game.path(), QString::fromLatin1(name));
    }
    // As an installed game's folder is: last changed an hour ago.
    void settle()
    {
        const timespec hourAgo{std::time(nullptr) - 3600, 0};
        const timespec times[2] = {hourAgo, hourAgo};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(sounds()).constData(), times, 0), 0);
    }

    QTemporaryDir m_game;
};

TEST_F(SoundLookup, EachNameIsLookedForOnce)
{
    const int before = soundFolderListings();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(resolveSoundFile(path("\\CLERRUNE.wav")), sounds() + "clerrune.wav");
        EXPECT_EQ(resolveSoundFile(path("\\life1.wav")), sounds() + "Life1.wav");
        EXPECT_EQ(resolveSoundFile(path("\\groan.wav")), path("\\groan.wav")); // not there
    }
    EXPECT_EQ(soundFolderListings() - before, 3);
}

// A folder that changed is looked at afresh: a file added, renamed or removed is seen at once.
TEST_F(SoundLookup, ChangesToTheFolderAreSeen)
{
    EXPECT_EQ(resolveSoundFile(path("\\groan.wav")), path("\\groan.wav"));
    ASSERT_TRUE(QFile(sounds() + "GROAN.wav").open(QIODevice::WriteOnly));
    EXPECT_EQ(resolveSoundFile(path("\\groan.wav")), sounds() + "GROAN.wav");

    EXPECT_EQ(resolveSoundFile(path("\\CLERRUNE.wav")), sounds() + "clerrune.wav");
    ASSERT_TRUE(QFile::rename(sounds() + "clerrune.wav", sounds() + "ClerRune.wav"));
    EXPECT_EQ(resolveSoundFile(path("\\CLERRUNE.wav")), sounds() + "ClerRune.wav");
    ASSERT_TRUE(QFile::remove(sounds() + "ClerRune.wav"));
    EXPECT_EQ(resolveSoundFile(path("\\CLERRUNE.wav")), path("\\CLERRUNE.wav"));

    // Settled again, the answers are kept again.
    settle();
    resolveSoundFile(path("\\GROAN.WAV"));
    const int before = soundFolderListings();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(resolveSoundFile(path("\\GROAN.WAV")), sounds() + "GROAN.wav");
    EXPECT_EQ(soundFolderListings(), before);
}

// Of two files whose names differ only in case, the same one is taken every time.
TEST_F(SoundLookup, TheSameFileEveryTime)
{
    ASSERT_TRUE(QFile(sounds() + "Bleed2.wav").open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(sounds() + "BLEED2.wav").open(QIODevice::WriteOnly));
    settle();
    EXPECT_EQ(resolveSoundFile(path("\\bleed2.wav")), sounds() + "BLEED2.wav");
    EXPECT_EQ(resolveSoundFile(path("\\bleed2.wav")), sounds() + "BLEED2.wav");
}

// Without the game the click sound's path starts with "/Sounds/": where it lives is worked out
// once, and a click after that goes through no folder.
TEST_F(SoundLookup, TheClickSound)
{
    EXPECT_EQ(clickSoundFile(m_game.path()), path("\\empty.wav"));
    const QString withoutGame = clickSoundFile(QString());
    EXPECT_TRUE(withoutGame.startsWith("/Sounds/")) << withoutGame.toStdString();
    const int before = soundFolderListings();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(resolveSoundFile(withoutGame), withoutGame);
    EXPECT_LE(soundFolderListings() - before, 1) << "the root folder, at most once";
}

#endif

} // namespace
} // namespace quillmark
