#include "io/game_dir.h"

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillmark;
using namespace Qt::StringLiterals;

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_hadValue(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_hadValue)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_hadValue;
    QByteArray m_old;
};

// A Wine prefix of its own in a temporary directory, and HOME pointing elsewhere, so that the
// player's real ~/.wine is never read.
class GameDir : public ::testing::Test {
protected:
    QString prefix() const { return m_prefix.path(); }

    void writeSettings(const QByteArray &data, const QString &name = u"engagego.ini"_s) const
    {
        const QString windows = prefix() + u"/drive_c/windows"_s;
        ASSERT_TRUE(QDir().mkpath(windows));
        QFile file(windows + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir m_prefix;
    QTemporaryDir m_home;
    ScopedEnv m_winePrefix{"WINEPREFIX", QFile::encodeName(m_prefix.path())};
    ScopedEnv m_homeEnv{"HOME", QFile::encodeName(m_home.path())};
};

TEST_F(GameDir, WindowsDirectoryIsInTheWinePrefix)
{
    EXPECT_EQ(windowsDirectory(), prefix() + u"/drive_c/windows"_s);
    {
        ScopedEnv trailing("WINEPREFIX", QFile::encodeName(prefix() + u"/"_s));
        EXPECT_EQ(windowsDirectory(), prefix() + u"/drive_c/windows"_s);
    }
    ScopedEnv empty("WINEPREFIX", QByteArray());
    EXPECT_EQ(winePrefix(), m_home.path() + u"/.wine"_s);
    EXPECT_EQ(windowsDirectory(), m_home.path() + u"/.wine/drive_c/windows"_s);
}

TEST_F(GameDir, MapsWindowsPathsIntoThePrefix)
{
    const QString p = u"/home/player/.wine"_s;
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
        EXPECT_EQ(mapWindowsPath(c.path, p), c.expected) << c.path.toStdString();
    EXPECT_EQ(mapWindowsPath(u"C:\\Games"_s, p + u"/"_s), p + u"/drive_c/Games"_s);
}

TEST_F(GameDir, LooksUpTheGameDirectory)
{
    const QString games = prefix() + u"/drive_c/Games/"_s;
    const struct {
        const char *name;
        QByteArray settings;
        QString expected;
    } cases[] = {
        {"found", "[IMAGESTORM]\r\nSTARTIN=C:\\Games\\Magestorm\r\n", games + u"Magestorm"_s},
        {"other drive", "[IMAGESTORM]\r\nSTARTIN=D:\\Magestorm\r\n",
         prefix() + u"/dosdevices/d:/Magestorm"_s},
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
        writeSettings(c.settings);
        EXPECT_EQ(lookUpGameDirectory(), c.expected) << c.name;
    }
}

TEST_F(GameDir, NoSettingsFileGivesNoDirectory)
{
    EXPECT_EQ(lookUpGameDirectory(), QString());
    EXPECT_EQ(soundPath(lookUpGameDirectory(), u"\\empty.wav"_s), u"/Sounds//empty.wav"_s);
}

TEST_F(GameDir, SettingsFileNameInAnyCase)
{
    writeSettings("[IMAGESTORM]\nSTARTIN=C:\\Magestorm\n", u"ENGAGEGO.INI"_s);
    EXPECT_EQ(lookUpGameDirectory(), prefix() + u"/drive_c/Magestorm"_s);
}

TEST_F(GameDir, ClickSoundPathOfAnInstalledGame)
{
    writeSettings("[IMAGESTORM]\r\nSTARTIN=C:\\Games\\Magestorm\r\n");
    EXPECT_EQ(soundPath(lookUpGameDirectory(), u"\\empty.wav"_s),
              prefix() + u"/drive_c/Games/Magestorm/Sounds//empty.wav"_s);
    EXPECT_EQ(soundPath(u"/opt/magestorm"_s, u"\\CLERRUNE.wav"_s),
              u"/opt/magestorm/Sounds//CLERRUNE.wav"_s);
}

TEST_F(GameDir, ResolvesTheGamesFileNamesWithoutRegardToCase)
{
    const QString game = prefix() + u"/drive_c/Games/Magestorm"_s;
    const QString sounds = game + u"/SOUNDS"_s;
    ASSERT_TRUE(QDir().mkpath(sounds));
    for (const QString &name : {u"CLERRUNE.wav"_s, u"empty.wav"_s}) {
        QFile file(sounds + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const struct {
        QString requested;
        QString expected;
    } cases[] = {
        {soundPath(game, u"\\clerrune.wav"_s), sounds + u"/CLERRUNE.wav"_s},
        {soundPath(game, u"\\EMPTY.WAV"_s), sounds + u"/empty.wav"_s},
        // The folders may differ in case too: Wine looks them up the same way.
        {soundPath(prefix() + u"/drive_c/GAMES/magestorm"_s, u"\\empty.wav"_s),
         sounds + u"/empty.wav"_s},
        // Nothing to find: the path is played as asked, and fails there.
        {soundPath(game, u"\\groan.wav"_s), soundPath(game, u"\\groan.wav"_s)},
        {soundPath(QString(), u"\\empty.wav"_s), u"/Sounds//empty.wav"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveSoundFile(c.requested), c.expected) << c.requested.toStdString();

    // A path that exists as written stays exactly as it is, doubled separator included.
    const QString exact = sounds + u"//CLERRUNE.wav"_s;
    EXPECT_EQ(resolveSoundFile(exact), exact);
}

} // namespace
