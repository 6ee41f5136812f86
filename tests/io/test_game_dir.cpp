/*
 * Tests the chain that leads from the game's settings file to a playable sound file. A test writes
 * the settings text through the fixture, lookUpGameDirectory reads STARTIN from it and maps the
 * Windows path into the Wine prefix, soundPath appends the Sounds folder and a file name, and
 * resolveSoundFile matches the result against the names on disk. Expected values split by
 * platform, since on Windows paths stay as written. The settings must be written before the
 * look-up, which reads them afresh on every call.
 */
#include "io/game_dir.h"

#include "game_settings.h"
#include "platform.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillmark;
using namespace Qt::StringLiterals;

namespace {

using test::kWindows;
using test::platformPath;
using test::ScopedEnv;

// The settings file of the test's own: in a Wine prefix of its own on Linux, the real one in the
// Windows directory on Windows (see game_settings.h).
class GameDir : public ::testing::Test {
protected:
    QString prefix() const { return m_settings.prefix(); }

    // The default name is the spelling settingsFile() expects; a test passes another name only to
    // vary its case.
    void writeSettings(const QByteArray &data, const QString &name = u"engagego.ini"_s)
    {
        m_settings.write(data, name);
    }

    // GoogleTest builds a new fixture object for every test, so settings written through this
    // member start over each time.
    test::GameSettings m_settings;
};

#ifdef _WIN32

TEST_F(GameDir, WindowsDirectoryIsTheSystemOne)
{
    // Compared without regard to case, because Windows treats differently spelled paths such as
    // C:\WINDOWS and C:\Windows as the same directory.
    EXPECT_EQ(windowsDirectory().compare(qEnvironmentVariable("SystemRoot"), Qt::CaseInsensitive),
              0)
        << windowsDirectory().toStdString();
    EXPECT_EQ(settingsFile(), windowsDirectory() + u"\\engagego.ini"_s);
    EXPECT_EQ(winePrefix(), QString());
}

#else

TEST_F(GameDir, WindowsDirectoryIsInTheWinePrefix)
{
    EXPECT_EQ(windowsDirectory(), prefix() + u"/drive_c/windows"_s);
    {
        // A prefix that already ends in a slash must not give a doubled one, as the paths are
        // compared as plain text.
        ScopedEnv trailing("WINEPREFIX", QFile::encodeName(prefix() + u"/"_s));
        EXPECT_EQ(windowsDirectory(), prefix() + u"/drive_c/windows"_s);
    }
    // With no prefix named in the variable, the look-up falls back to .wine in the home directory.
    ScopedEnv empty("WINEPREFIX", QByteArray());
    EXPECT_EQ(winePrefix(), qEnvironmentVariable("HOME") + u"/.wine"_s);
    EXPECT_EQ(windowsDirectory(), qEnvironmentVariable("HOME") + u"/.wine/drive_c/windows"_s);
}

#endif

// On Windows every path stands as the game service wrote it.
TEST_F(GameDir, MapsWindowsPathsIntoThePrefix)
{
    const QString p = u"/home/player/.wine"_s;
    // Drive C goes to drive_c, any other drive to dosdevices under its lower-case letter: D:\Games
    // becomes dosdevices/d:/Games. A leading backslash without a drive means drive C, while a path
    // starting with a slash is already a Unix path and keeps even its backslashes. A relative path
    // only has its separators turned.
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {u"C:\\Games\\Magestorm"_s, p + u"/drive_c/Games/Magestorm"_s},
        {u"c:\\games\\magestorm\\"_s, p + u"/drive_c/games/magestorm/"_s},
        {u"C:/Games/Magestorm"_s, p + u"/drive_c/Games/Magestorm"_s},
        {u"C:"_s, p + u"/drive_c"_s},
        {u"C:Games"_s, p + u"/drive_c/Games"_s},
        {u"D:\\Games\\Magestorm"_s, p + u"/dosdevices/d:/Games/Magestorm"_s},
        {u"Z:\\opt\\magestorm"_s, p + u"/dosdevices/z:/opt/magestorm"_s},
        {u"\\Games\\Magestorm"_s, p + u"/drive_c/Games/Magestorm"_s},
        {u"/opt/magestorm"_s, u"/opt/magestorm"_s},
        {u"/opt/odd\\name"_s, u"/opt/odd\\name"_s},
        {u"Games\\Magestorm"_s, u"Games/Magestorm"_s},
        {u"\\\\server\\games"_s, u"//server/games"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mapWindowsPath(c.path, p), kWindows ? c.path : c.expected)
            << c.path.toStdString();
    EXPECT_EQ(mapWindowsPath(u"C:\\Games"_s, p + u"/"_s),
              kWindows ? u"C:\\Games"_s : p + u"/drive_c/Games"_s);
}

TEST_F(GameDir, LooksUpTheGameDirectory)
{
    const QString games = m_settings.onDriveC(u"Games/"_s);
    // In "cut leaves a blank at the end", the folder part takes 9 characters and the letters 39,
    // which makes 48. The 49th character kept is a blank, so trailing blanks have to be dropped
    // after the cut and not just before it.
    const struct {
        const char *name;
        QByteArray settings;
        QString expected;
    } cases[] = {
        {"found", "[IMAGESTORM]\r\nSTARTIN=C:\\Games\\Magestorm\r\n", games + u"Magestorm"_s},
        {"other drive", "[IMAGESTORM]\r\nSTARTIN=D:\\Magestorm\r\n",
         kWindows ? u"D:\\Magestorm"_s : prefix() + u"/dosdevices/d:/Magestorm"_s},
        {"case of section and key", "[imagestorm]\nStartIn=C:\\Games\\Magestorm\n",
         games + u"Magestorm"_s},
        {"blanks around", "[IMAGESTORM]\nSTARTIN =  \t C:\\Games\\Magestorm \t \n",
         games + u"Magestorm"_s},
        // "C:\Games\" and 51 letters: 60 characters, of which 49 are kept.
        {"cut to 49", "[IMAGESTORM]\nSTARTIN=C:\\Games\\" + QByteArray(51, 'M') + "\n",
         games + QString(40, u'M')},
        {"cut leaves a blank at the end",
         "[IMAGESTORM]\nSTARTIN=C:\\Games\\" + QByteArray(39, 'M') + "   end\n",
         games + QString(39, u'M')},
        {"missing section", "[OTHER]\nSTARTIN=C:\\Games\\Magestorm\n", u""_s},
        {"missing key", "[IMAGESTORM]\nSTART=C:\\Games\\Magestorm\n", u""_s},
        {"empty value", "[IMAGESTORM]\nSTARTIN=   \n", u""_s},
    };
    for (const auto &c : cases) {
        // Each write has to replace the text of the case before, or the cases expecting an empty
        // result would still find an older STARTIN.
        writeSettings(c.settings);
        EXPECT_EQ(lookUpGameDirectory(), c.expected) << c.name;
    }
}

TEST_F(GameDir, NoSettingsFileGivesNoDirectory)
{
    EXPECT_EQ(lookUpGameDirectory(), QString());
    // An empty directory still yields a path and not an empty string. The doubled separator comes
    // from the file name's own leading backslash, which follows the one after Sounds.
    EXPECT_EQ(soundPath(lookUpGameDirectory(), u"\\empty.wav"_s),
              platformPath(u"/Sounds//empty.wav"_s));
}

TEST_F(GameDir, SettingsFileNameInAnyCase)
{
    // File names on Linux are case-sensitive, so the look-up has to search for the file and not
    // just open the lower-case name.
    writeSettings("[IMAGESTORM]\nSTARTIN=C:\\Magestorm\n", u"ENGAGEGO.INI"_s);
    EXPECT_EQ(lookUpGameDirectory(), m_settings.onDriveC(u"Magestorm"_s));
}

TEST_F(GameDir, ClickSoundPathOfAnInstalledGame)
{
    writeSettings("[IMAGESTORM]\r\nSTARTIN=C:\\Games\\Magestorm\r\n");
    EXPECT_EQ(soundPath(lookUpGameDirectory(), u"\\empty.wav"_s),
              m_settings.onDriveC(u"Games/Magestorm/Sounds//empty.wav"_s));
    // This directory bypasses the settings and need not exist: soundPath only joins text and
    // leaves the case of the name alone.
    const QString other = kWindows ? u"D:\\Magestorm"_s : u"/opt/magestorm"_s;
    EXPECT_EQ(soundPath(other, u"\\CLERRUNE.wav"_s),
              other + platformPath(u"/Sounds//CLERRUNE.wav"_s));
}

TEST_F(GameDir, ResolvesTheGamesFileNamesWithoutRegardToCase)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Qt returns paths with forward slashes, so they are converted for the textual comparisons on
    // Windows.
    const QString game = QDir::toNativeSeparators(root.filePath(u"Games/Magestorm"_s));
    // Upper case on purpose: soundPath asks for "Sounds", so the folder has to be matched without
    // regard to case as well as the file.
    const QString sounds = game + platformPath(u"/SOUNDS"_s);
    ASSERT_TRUE(QDir().mkpath(sounds));
    for (const QString &name : {u"CLERRUNE.wav"_s, u"empty.wav"_s}) {
        QFile file(sounds + platformPath(u"/"_s) + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // On Windows only found is checked, elsewhere only expected. For a sound that is missing,
    // expected equals the request itself.
    const struct {
        QString requested;
        QString expected; // elsewhere than on Windows
        bool found;
    } cases[] = {
        {soundPath(game, u"\\clerrune.wav"_s), sounds + u"/CLERRUNE.wav"_s, true},
        {soundPath(game, u"\\EMPTY.WAV"_s), sounds + u"/empty.wav"_s, true},
        // The folders may differ in case too: Wine looks them up the same way.
        {soundPath(QDir::toNativeSeparators(root.filePath(u"GAMES/magestorm"_s)), u"\\empty.wav"_s),
         sounds + u"/empty.wav"_s, true},
        // Nothing to find: the path is played as asked, and fails there.
        {soundPath(game, u"\\groan.wav"_s), soundPath(game, u"\\groan.wav"_s), false},
        {soundPath(QString(), u"\\empty.wav"_s), u"/Sounds//empty.wav"_s, false},
        {QString(), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.requested.toStdString());
        if (kWindows) {
            // Windows' own file look-up ignores case and the doubled separator: the path stays as
            // it was built, and opens the file.
            EXPECT_EQ(resolveSoundFile(c.requested), c.requested);
            EXPECT_EQ(!c.requested.isEmpty() && QFileInfo::exists(c.requested), c.found);
        } else {
            EXPECT_EQ(resolveSoundFile(c.requested), c.expected);
        }
    }

    // A path that exists as written stays exactly as it is, doubled separator included.
    const QString exact = sounds + platformPath(u"//CLERRUNE.wav"_s);
    // Compared as text, so a result tidied to a single separator would fail here even though it
    // names the same file.
    EXPECT_EQ(resolveSoundFile(exact), exact);
}

} // namespace
