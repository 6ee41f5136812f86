#include "io/ini_reader.h"

#include "platform.h"
#include "qt_printers.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstddef>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using quillmark::kIniReadLimit;
using quillmark::parseIniString;
using quillmark::readIniString;

using namespace Qt::StringLiterals;

namespace {

struct IniCase {
    const char *name;
    QByteArray data;
    QString expected;
};

// A byte string that may hold zero bytes.
template <std::size_t N> QByteArray bytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

QString startIn(QByteArrayView data)
{
    return parseIniString(data, QStringLiteral("IMAGESTORM"), QStringLiteral("STARTIN"), QString(),
                          50);
}

const QString k49 = QString(49, u'x');

// How the game service's key is read out of a file, one case per rule of the Windows reader.
const IniCase kCases[] = {
    {"found with CRLF", "[IMAGESTORM]\r\nSTARTIN=C:\\Games\\Magestorm\r\n", "C:\\Games\\Magestorm"},
    {"found with LF and no end", "[Other]\nA=1\n[IMAGESTORM]\nSTARTIN=C:\\Magestorm",
     "C:\\Magestorm"},
    {"found with CR only", "[IMAGESTORM]\rSTARTIN=C:\\Magestorm\r", "C:\\Magestorm"},
    {"case of section and key", "[ImageStorm]\nstartin=C:\\Magestorm\n", "C:\\Magestorm"},
    {"blanks around name, key and value",
     "  [IMAGESTORM] \n \t STARTIN \t=  \t C:\\My Games \t\r\n", "C:\\My Games"},
    {"60 characters cut to 49", "[IMAGESTORM]\nSTARTIN=" + QByteArray(60, 'x') + "\n", k49},
    {"49 characters kept", "[IMAGESTORM]\nSTARTIN=" + QByteArray(49, 'x'), k49},
    {"quotes removed", "[IMAGESTORM]\nSTARTIN=\"C:\\My Games\"\n", "C:\\My Games"},
    {"empty value", "[IMAGESTORM]\nSTARTIN=\n", ""},
    {"missing section", "[OTHER]\nSTARTIN=C:\\Magestorm\n", ""},
    {"missing key", "[IMAGESTORM]\nSTARTUP=C:\\Magestorm\n", ""},
    {"key of the next section", "[IMAGESTORM]\nA=1\n[OTHER]\nSTARTIN=C:\\Magestorm\n", ""},
    {"key before any section", "STARTIN=C:\\Magestorm\n[IMAGESTORM]\n", ""},
    {"first key wins", "[IMAGESTORM]\nSTARTIN=C:\\One\nSTARTIN=C:\\Two\n", "C:\\One"},
    {"only the first section of the name", "[IMAGESTORM]\nA=1\n[imagestorm]\nSTARTIN=C:\\Two\n",
     ""},
    {"key without '=' ends the search", "[IMAGESTORM]\nSTARTIN\nSTARTIN=C:\\Two\n", ""},
    {"longer key is another key", "[IMAGESTORM]\nSTARTING=C:\\One\nSTARTIN=C:\\Two\n", "C:\\Two"},
    {"comment line", "[IMAGESTORM]\n;STARTIN=C:\\One\n  ; STARTIN=C:\\Two\nSTARTIN=C:\\Three\n",
     "C:\\Three"},
    {"value ends at a zero byte", bytes("[IMAGESTORM]\nSTARTIN=C:\\Ma\0gestorm\n"), "C:\\Ma"},
    {"zero bytes before the section", bytes("\0\0\0\n[IMAGESTORM]\nSTARTIN=C:\\M\n"), "C:\\M"},
    {"UTF-8 mark", "\xEF\xBB\xBF[IMAGESTORM]\nSTARTIN=C:\\Spiele\\M\xC3\xA4gestorm\n",
     u"C:\\Spiele\\M\u00e4gestorm"_s},
    {"UTF-16 mark",
     bytes("\xFF\xFE[\0I\0M\0A\0G\0E\0S\0T\0O\0R\0M\0]\0\n\0S\0T\0A\0R\0T\0I\0N\0=\0C\0:\0"), "C:"},
    {"Windows code page", "[IMAGESTORM]\nSTARTIN=C:\\Spiele\\M\xE4gestorm\n",
     u"C:\\Spiele\\M\u00e4gestorm"_s},
    {"empty file", "", ""},
    {"no line ends at all", QByteArray(1 << 20, 'a'), ""},
    {"section header without end", "[IMAGESTORM\nSTARTIN=C:\\Magestorm\n", ""},
};

TEST(IniReader, ReadsTheValueByTheWindowsRules)
{
    for (const IniCase &c : kCases)
        EXPECT_EQ(startIn(c.data), c.expected) << c.name;
}

TEST(IniReader, DefaultAndBufferSize)
{
    const QByteArray data = "[IMAGESTORM]\nSTARTIN=C:\\Magestorm\n";
    const QString section = QStringLiteral("IMAGESTORM");
    const QString key = QStringLiteral("STARTIN");
    // Windows drops trailing spaces of the default and cuts it like a value.
    EXPECT_EQ(parseIniString(data, section, u"NONE"_s, u"  none  "_s, 50), u"  none"_s);
    EXPECT_EQ(parseIniString(data, section, u"NONE"_s, u"abcdef"_s, 4), u"abc"_s);
    EXPECT_EQ(parseIniString(data, section, key, QString(), 5), u"C:\\M"_s);
    EXPECT_EQ(parseIniString(data, section, key, u"d"_s, 1), QString());
    EXPECT_EQ(parseIniString(data, section, key, u"d"_s, 0), QString());
    // Blanks around the names asked for do not count either.
    EXPECT_EQ(parseIniString(data, u" IMAGESTORM "_s, u"\tSTARTIN"_s, QString(), 50),
              u"C:\\Magestorm"_s);
}

TEST(IniReader, BinaryJunkNeverBreaksTheReader)
{
    QRandomGenerator random(20240611);
    for (int round = 0; round < 50; ++round) {
        QByteArray junk(4096, '\0');
        for (char &byte : junk)
            byte = static_cast<char>(random.bounded(256));
        // Sprinkle the bytes the parser looks for, so that every branch is reached.
        for (int i = 0; i < 200; ++i)
            junk[random.bounded(int(junk.size()))] = "[]=;\r\n \"'"[random.bounded(9)];
        EXPECT_LE(startIn(junk).size(), 49);
    }
}

class IniFile : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &data) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }

    static QString read(const QString &file)
    {
        return readIniString(file, u"IMAGESTORM"_s, u"STARTIN"_s, u"dflt"_s, 50);
    }

    QTemporaryDir m_dir;
};

TEST_F(IniFile, ReadsAFile)
{
    EXPECT_EQ(read(write(u"engagego.ini"_s, "[IMAGESTORM]\r\nSTARTIN=C:\\Games\r\n")),
              u"C:\\Games"_s);
}

TEST_F(IniFile, MissingOrUnreadableFilesGiveTheDefault)
{
    EXPECT_EQ(read(path(u"missing.ini"_s)), u"dflt"_s);
    EXPECT_EQ(read(write(u"empty.ini"_s, {})), u"dflt"_s);
    EXPECT_EQ(read(m_dir.path()), u"dflt"_s);
}

TEST_F(IniFile, FifoGivesTheDefaultWithoutWaiting)
{
    QUILLMARK_SKIP_ON_WINDOWS("FIFOs in the file system (its pipes live apart, in \\\\.\\pipe\\)");
#ifndef _WIN32
    // Opening a FIFO for reading would wait for a writer forever.
    const QString fifo = path(u"fifo.ini"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(read(fifo), u"dflt"_s);
#endif
}

// Windows reads the file itself, without a limit of ours: there the late key is found too.
TEST_F(IniFile, EnormousFileIsReadOnlyToItsLimit)
{
    // 50 MB of zero bytes, sparse on disk: one endless line without line ends.
    const QString name = write(u"huge.ini"_s, "[IMAGESTORM]\nSTARTIN=C:\\Games\n");
    QFile file(name);
    ASSERT_TRUE(file.resize(50 * 1024 * 1024));
    EXPECT_EQ(read(name), u"C:\\Games"_s);

    const QString late = write(u"late.ini"_s, {});
    QFile lateFile(late);
    ASSERT_TRUE(lateFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lateFile.seek(kIniReadLimit + 1));
    lateFile.write("\n[IMAGESTORM]\nSTARTIN=C:\\Games\n");
    lateFile.close();
    EXPECT_EQ(read(late), quillmark::test::kWindows ? u"C:\\Games"_s : u"dflt"_s);
}

} // namespace
