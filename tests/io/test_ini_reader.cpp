#include "io/ini_reader.h"

#include "ini_cases.h"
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
using quillmark::test::IniCase;
using quillmark::test::kIniCases;

using namespace Qt::StringLiterals;

namespace {

QString startIn(QByteArrayView data)
{
    return parseIniString(data, QStringLiteral("IMAGESTORM"), QStringLiteral("STARTIN"), QString(),
                          50);
}

TEST(IniReader, ReadsTheValueByTheWindowsRules)
{
    for (const IniCase &c : kIniCases)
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
