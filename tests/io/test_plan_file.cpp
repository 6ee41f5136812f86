#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "platform.h"
#include "qt_printers.h"
#include "sample_plan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quillmark {
namespace {

TEST(PlanFileText, OneLinePerStepWithOneCounterPerSlot)
{
    EXPECT_EQ(planFileText(annsPlan(), QStringLiteral("Ann")),
              QByteArray("Ann the Magician\r\n"
                         "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                         "Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
                         "Level 3  -  Ice Law  -  Ice Dart 2\r\n"
                         "\r\n"));

    // Interleaved slots: the second step on slot 1 takes its second entry, whatever came between.
    PlanState plan = annsPlan();
    plan.recorder = {1, 4, 1};
    EXPECT_EQ(researchLines(plan), (QStringList{"Level 1  -  Fire Law  -  Fire Arrow 1",
                                                "Level 2  -  Ice Law  -  Ice Dart 2",
                                                "Level 3  -  Fire Law  -  Fire Arrow 2"}));
}

TEST(PlanFileText, EdgeCases)
{
    PlanState empty;
    empty.profession = Profession::Cleric;
    EXPECT_EQ(planFileText(empty, QStringLiteral("Bo")), QByteArray("Bo the Cleric\r\n\r\n"));

    // The whole name stays in the file; only the file name is cut.
    EXPECT_TRUE(planFileText(annsPlan(), QStringLiteral("Christopher"))
                    .startsWith("Christopher the Magician\r\n"));

    PlanState nothingGained;
    nothingGained.profession = Profession::Magician;
    nothingGained.recorder = {2};
    nothingGained.spellgot[1] = {""};
    EXPECT_TRUE(planFileText(nothingGained, QStringLiteral("Ann"))
                    .endsWith("Level 1  -  Earth Law  -  \r\n\r\n"));

    // Single bytes: Latin-1 letters keep their byte, anything else becomes '?'.
    EXPECT_TRUE(planFileText(empty, QString::fromUtf8("Zo\u00eb \u540d"))
                    .startsWith("Zo\xeb ? the Cleric\r\n"));
}

TEST(Printout, Lines)
{
    PlanState zero;
    zero.profession = Profession::Arcanist;
    EXPECT_EQ(printoutText(zero), QStringLiteral("\r\n\r\n\r\n\r\n        Arcanist\r\n"));

    PlanState one;
    one.profession = Profession::Magician;
    one.level = 1;
    one.recorder = {1};
    one.spellgot[0] = {"Fire Arrow 1"};
    EXPECT_EQ(printoutLines(one), (QStringList{"", "", "", "", "        Magician",
                                               "        Level 1  -  Fire Law  -  Fire Arrow 1"}));
}

// A printout typed or scanned back into a file used to be refused without a word of what it is;
// it is a plan with no name, and opens as one.
TEST(Printout, ReadsBackAsAPlanWithoutAName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Printout.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(printoutText(annsPlan()).toLatin1());
    }
    const PlanRead read = readPlanFile(path);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_TRUE(read.name.isEmpty());
    EXPECT_EQ(read.plan.profession, Profession::Magician);
    EXPECT_EQ(read.plan.recorder, annsPlan().recorder);
}

TEST(PlanName, DialogTexts)
{
    EXPECT_EQ(proposedPlanName(Profession::Mentalist), QStringLiteral("Mentalis"));
    EXPECT_EQ(proposedPlanName(Profession::Cleric), QStringLiteral("Cleric"));
    EXPECT_EQ(planNamePrompt(Profession::Magician),
              QStringLiteral("Name of Magician:\rNote: this will be the name of the file"));
    EXPECT_EQ(
        overwriteQuestion(checkPlanName(QStringLiteral("Christopher")).fileName),
        QStringLiteral("The file Christop.txt allready exists, do you want to overwrite it?"));
}

struct NameCase {
    const char *entered;
    const char *fileName; // nullptr: refused
    const char *why = ""; // part of the message when refused
};

// Names are saved in the program directory; nothing may land anywhere else or fail to be a file.
const NameCase kNames[] = {
    {"Ann", "Ann.txt"},
    {"Christopher", "Christop.txt"},
    {"Christop/../../x", "Christop.txt"}, // only the first eight characters count
    {"a.b", "a.b.txt"},
    {"COM10", "COM10.txt"},
    {"Console", "Console.txt"},
    {"Ann.", "Ann..txt"},
    {"a/b", nullptr, "character /"},
    {"a\\b", nullptr, "character \\"},
    {"../x", nullptr, "character /"},
    {"..", nullptr, "two dots"},
    {"a..b", nullptr, "two dots"},
    {"C:x", nullptr, "character :"},
    {"a*", nullptr, "character *"},
    {"what?", nullptr, "character ?"},
    {"say\"hi\"", nullptr, "character \""},
    {"<b>", nullptr, "character <"},
    {"a|b", nullptr, "character |"},
    {"tab\there", nullptr, "control character"},
    {"   ", nullptr, "blank"},
    {"CON", nullptr, "CON"},
    {"con", nullptr, "con"},
    {"CON.txt", nullptr, "CON"},
    {"nul ", nullptr, "nul"},
    {"Aux.x", nullptr, "Aux"},
    {"PRN", nullptr, "PRN"},
    {"COM1", nullptr, "COM1"},
    {"lpt9", nullptr, "lpt9"},
};

TEST(PlanName, HalfACharacterPairIsRefused)
{
    EXPECT_FALSE(checkPlanName(QStringLiteral("Ann") + QChar(0xD800)).ok());
    EXPECT_FALSE(checkPlanName(QChar(0xDC00) + QStringLiteral("Ann")).ok());
    const NameCheck smile = checkPlanName(QString::fromUtf8("Ann\xF0\x9F\x98\x80"));
    EXPECT_TRUE(smile.ok()) << smile.error.toStdString();
}

TEST(PlanName, OnlyPlainFileNamesInTheProgramDirectory)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString programDir = root.filePath(QStringLiteral("prog"));
    ASSERT_TRUE(QDir().mkpath(programDir));

    for (const NameCase &c : kNames) {
        SCOPED_TRACE(c.entered);
        const NameCheck check = checkPlanName(QString::fromUtf8(c.entered));
        if (c.fileName) {
            EXPECT_TRUE(check.ok()) << check.error.toStdString();
            EXPECT_EQ(check.fileName, QString::fromUtf8(c.fileName));
        } else {
            EXPECT_FALSE(check.ok());
            EXPECT_TRUE(check.fileName.isEmpty());
            EXPECT_TRUE(check.error.contains(QString::fromUtf8(c.why)))
                << check.error.toStdString();
            continue;
        }
        const QString path = planFilePath(programDir, check.fileName);
        EXPECT_TRUE(writePlanFile(path, "x\r\n").ok);
    }

    QStringList written;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        EXPECT_EQ(file.absolutePath(), QFileInfo(programDir).absoluteFilePath());
        written << file.fileName();
    }
    written.sort();
    EXPECT_EQ(written, (QStringList{"Ann..txt", "Ann.txt", "COM10.txt", "Christop.txt",
                                    "Console.txt", "a.b.txt"}));
}

TEST(PlanName, CutNeverSplitsACharacter)
{
    const QString nine = QString::fromUtf8("\U0001F409\U0001F409\U0001F409\U0001F409\U0001F409"
                                           "\U0001F409\U0001F409\U0001F409\U0001F409");
    EXPECT_EQ(cutPlanName(nine), nine.left(16));
    EXPECT_EQ(cutPlanName(QStringLiteral("Ann")), QStringLiteral("Ann"));
}

class WritePlanFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(WritePlanFile, WritesAndReplaces)
{
    EXPECT_TRUE(writePlanFile(path("Ann.txt"), "old\r\n").ok);
    const WriteResult result = writePlanFile(path("Ann.txt"), "new\r\n");
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(contents(path("Ann.txt")), QByteArray("new\r\n"));
    EXPECT_EQ(entries(), QStringList{"Ann.txt"});
}

// A new plan is made only where no file is: one that another program saved under the same name
// a moment before is left as it is, and the caller is told, with no message, so that it can ask
// the overwrite question; so is a folder of that name, whose replacing then fails with a reason.
TEST_F(WritePlanFile, CreateNewNeverReplaces)
{
    const WriteResult made = writePlanFile(path("Ann.txt"), "mine\r\n", WriteMode::CreateNew);
    EXPECT_TRUE(made.ok) << made.message.toStdString();
    EXPECT_FALSE(made.exists);
    EXPECT_EQ(contents(path("Ann.txt")), QByteArray("mine\r\n"));

    const WriteResult again = writePlanFile(path("Ann.txt"), "theirs\r\n", WriteMode::CreateNew);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.exists);
    EXPECT_TRUE(again.message.isEmpty()) << again.message.toStdString();
    EXPECT_EQ(contents(path("Ann.txt")), QByteArray("mine\r\n"));

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Bo.txt"));
    EXPECT_TRUE(writePlanFile(path("Bo.txt"), "x", WriteMode::CreateNew).exists);
    const WriteResult folder = writePlanFile(path("Bo.txt"), "x", WriteMode::Replace);
    EXPECT_FALSE(folder.ok);
    EXPECT_TRUE(folder.message.contains(QDir::toNativeSeparators(path("Bo.txt"))));
    EXPECT_EQ(entries(), (QStringList{"Ann.txt", "Bo.txt"}));
}

// These fail for root too, so they run everywhere.
TEST_F(WritePlanFile, FailuresNameTheFileAndTheReason)
{
    const QString missing = path("gone/Ann.txt");
    WriteResult result = writePlanFile(missing, "x");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(missing)))
        << result.message.toStdString();
    EXPECT_FALSE(result.message.endsWith(QLatin1String(": ."))) << "no reason given";

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Bo.txt"));
    result = writePlanFile(path("Bo.txt"), "x");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path("Bo.txt"))));
    EXPECT_TRUE(QFileInfo(path("Bo.txt")).isDir());
    EXPECT_EQ(entries(), QStringList{"Bo.txt"});
}

// A save that fails before the new plan is in place leaves the old file as it was and no partial
// file beside it. Linux: a write that fails halfway, as on a full disk (the file size limit stops
// the write for root too). Windows: another program holds the old file open, as an editor or a
// virus scanner does, so it cannot be replaced.
TEST_F(WritePlanFile, FailedWriteLeavesTheOldFileAndNoPartialFile)
{
    ASSERT_TRUE(writePlanFile(path("Christop.txt"), "old plan\r\n").ok);

#ifdef _WIN32
    const std::wstring target = QDir::toNativeSeparators(path("Christop.txt")).toStdWString();
    const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const WriteResult result = writePlanFile(path("Christop.txt"), QByteArray(4096, 'x'));
    CloseHandle(held);
#else
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult result = writePlanFile(path("Christop.txt"), QByteArray(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
#endif

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path("Christop.txt"))))
        << result.message.toStdString();
    EXPECT_FALSE(result.message.contains("Unknown error")) << "the reason is lost";
    EXPECT_EQ(contents(path("Christop.txt")), QByteArray("old plan\r\n"));
    EXPECT_EQ(entries(), QStringList{"Christop.txt"});
}

#ifdef _WIN32
// Windows refuses to replace a file marked read-only.
TEST_F(WritePlanFile, ReadOnlyPlanFileIsKept)
{
    ASSERT_TRUE(writePlanFile(path("Ann.txt"), "old\r\n").ok);
    ASSERT_TRUE(QFile::setPermissions(path("Ann.txt"), QFile::ReadOwner));
    const WriteResult result = writePlanFile(path("Ann.txt"), "new\r\n");
    QFile::setPermissions(path("Ann.txt"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path("Ann.txt"))))
        << result.message.toStdString();
    EXPECT_EQ(contents(path("Ann.txt")), QByteArray("old\r\n"));
    EXPECT_EQ(entries(), QStringList{"Ann.txt"});
}
#endif

// A folder the player may not write into, as Program Files is: the fixture locked_folder
// (locked_folder.sh) makes one with Ann.txt in it, locked also for root and, through Wine, for
// the Windows program.
TEST_F(WritePlanFile, ReadOnlyDirectory)
{
    const QString folder = qEnvironmentVariable("QUILLMARK_LOCKED_FOLDER");
    ASSERT_FALSE(folder.isEmpty()) << "QUILLMARK_LOCKED_FOLDER is set by the fixture locked_folder";
    const QString plan = folder + QStringLiteral("/Ann.txt");
    ASSERT_EQ(contents(plan), QByteArray("old\r\n"));
    if (QFile probe(folder + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "the folder could not be locked: root, on a filesystem without chattr +i";
    }
    const WriteResult result = writePlanFile(plan, "new\r\n");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("Ann.txt"))) << result.message.toStdString();
    EXPECT_EQ(contents(plan), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Ann.txt"});
}

} // namespace
} // namespace quillmark
