// Windows only: our own INI reader (the one the program uses elsewhere) held against Windows' own
// GetPrivateProfileStringA, over the same files. Any answer where the two part is a fault of ours,
// except the one difference kept on purpose (valid UTF-8 without a mark; see ini_reader.h).

#include "io/ini_reader.h"

#include "ini_cases.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

namespace quillmark {
namespace {

using namespace Qt::StringLiterals;

class IniAgainstWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A file of its own for each case: Windows keeps the last profile file it read in memory.
    QString write(const QByteArray &data)
    {
        const QString path = QDir::toNativeSeparators(
            m_dir.filePath(QStringLiteral("engagego%1.ini").arg(++m_files)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The program's reader on Windows: GetPrivateProfileStringA.
    static QString windows(const QString &file, const QString &key = u"STARTIN"_s,
                           const QString &defaultValue = {}, int bufferSize = 50)
    {
        return readIniString(file, u"IMAGESTORM"_s, key, defaultValue, bufferSize);
    }

    // Ours, as the program uses it on Linux.
    static QString ours(const QString &file, const QString &key = u"STARTIN"_s,
                        const QString &defaultValue = {}, int bufferSize = 50)
    {
        return readIniFile(file, u"IMAGESTORM"_s, key, defaultValue, bufferSize);
    }

    static bool westernCodePage() { return GetACP() == 1252; }

    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_F(IniAgainstWindows, SameAnswersForEveryFile)
{
    for (const test::IniCase &c : test::kIniCases) {
        SCOPED_TRACE(c.name);
        // Bytes of the code page mean the same characters only in the Western one.
        const bool ascii =
            std::all_of(c.data.begin(), c.data.end(), [](char b) { return uchar(b) < 0x80; });
        if (!ascii && !westernCodePage())
            continue;
        const QString file = write(c.data);
        const QString system = windows(file);
        EXPECT_EQ(system, c.expected) << "Windows' own reader";
        EXPECT_EQ(ours(file), system) << "our reader";
    }
}

TEST_F(IniAgainstWindows, SameDefaultsAndBufferSizes)
{
    const QString file = write("[IMAGESTORM]\r\nSTARTIN=C:\\Magestorm\r\n");
    const struct {
        QString key;
        QString defaultValue;
        int bufferSize;
    } cases[] = {
        {u"NONE"_s, u"  none  "_s, 50},   {u"NONE"_s, u"abcdef"_s, 4}, {u"NONE"_s, QString(), 50},
        {u"STARTIN"_s, QString(), 5},     {u"STARTIN"_s, u"d"_s, 2},   {u"STARTIN"_s, u"d"_s, 1},
        {u" STARTIN\t"_s, QString(), 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " / " + c.defaultValue.toStdString() + " / " +
                     std::to_string(c.bufferSize));
        EXPECT_EQ(ours(file, c.key, c.defaultValue, c.bufferSize),
                  windows(file, c.key, c.defaultValue, c.bufferSize));
    }
    // No file at all.
    const QString missing = QDir::toNativeSeparators(m_dir.filePath(u"missing.ini"_s));
    EXPECT_EQ(ours(missing, u"STARTIN"_s, u"dflt"_s), windows(missing, u"STARTIN"_s, u"dflt"_s));
}

TEST_F(IniAgainstWindows, ValidUtf8WithoutAMarkIsTheOneDifference)
{
    if (!westernCodePage())
        GTEST_SKIP() << "Windows reads the file in code page " << GetACP() << ", not 1252";
    const QString file = write("[IMAGESTORM]\nSTARTIN=C:\\Spiele\\M\xC3\xA4gestorm\n");
    EXPECT_EQ(windows(file), u"C:\\Spiele\\M\u00c3\u00a4gestorm"_s);
    EXPECT_EQ(ours(file), u"C:\\Spiele\\M\u00e4gestorm"_s);
}

} // namespace
} // namespace quillmark
