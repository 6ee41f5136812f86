// The plan file against hostile names and a hostile program folder: forged lines, characters of
// the ANSI code page, device names, links at the plan's path and read-only plans.

#include "io/plan_file.h"
#include "platform.h"
#include "qt_printers.h"
#include "sample_plan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmark {
namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The name line holds the whole name, so a control character anywhere in it is refused: a CR LF
// after the eighth character used to forge a research line into the file.
TEST(PlanNameLine, ControlCharactersAnywhereAreRefused)
{
    const char *refused[] = {
        "Christopher\r\nLevel 31  -  Fire Law  -  Maelstrom",
        "Christopher\n",
        "Ann\r",
        "Ann\tthe Great",
        "Annabelle\x7f",
        "Annabelle\xc2\x85", // DEL and NEL
        "Annabelle\x1b[31m", // a terminal colour code
    };
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        const NameCheck check = checkPlanName(u(name));
        EXPECT_FALSE(check.ok());
        EXPECT_TRUE(check.error.contains("control character")) << check.error.toStdString();
    }
    for (const char *name : {"Zo\xc3\xab", "\xc5\x92uvre \xe2\x82\xac", "Jean\xe2\x80\x93Luc",
                             "Christopher the Great"}) {
        SCOPED_TRACE(name);
        const NameCheck check = checkPlanName(u(name));
        EXPECT_TRUE(check.ok()) << check.error.toStdString();
        // Only the name line and the research lines, each ending in CR LF, and the empty line.
        const QByteArray text = planFileText(annsPlan(), u(name));
        EXPECT_EQ(text.count("\r\n"), 5);
        EXPECT_EQ(text.count('\r'), 5);
        EXPECT_EQ(text.count('\n'), 5);
    }
}

TEST(PlanNameLine, WrittenInWindows1252)
{
    PlanState plan;
    plan.profession = Profession::Cleric;
    bool lossy = true;
    // Euro sign, OE, right single quote, curly double quotes, en dash: all of 0x80 to 0x9F.
    EXPECT_EQ(planFileText(plan,
                           u("\xe2\x82\xac\xc5\x92\xe2\x80\x99\xe2\x80\x9c\xe2\x80\x9d\xe2"
                             "\x80\x93 Zo\xc3\xab"),
                           &lossy),
              QByteArray("\x80\x8c\x92\x93\x94\x96 Zo\xeb the Cleric\r\n\r\n"));
    EXPECT_FALSE(lossy);
    // What the code page cannot hold becomes '?', and the caller learns of it.
    EXPECT_EQ(planFileText(plan, u("Ann \xe5\x90\x8d \xf0\x9f\x98\x80"), &lossy),
              QByteArray("Ann ? ? the Cleric\r\n\r\n"));
    EXPECT_TRUE(lossy);
    EXPECT_EQ(planFileText(plan, u("Ann"), &lossy), QByteArray("Ann the Cleric\r\n\r\n"));
    EXPECT_FALSE(lossy);
}

TEST(PlanNameLine, SavedMessageSaysWhenCharactersWereLost)
{
    const QString path = QDir(QDir::tempPath()).filePath("Ann.txt");
    EXPECT_EQ(savedMessage(path, false), savedMessage(path));
    const QString lossy = savedMessage(path, true);
    EXPECT_TRUE(lossy.startsWith(savedMessage(path) + "\r\r")) << lossy.toStdString();
    EXPECT_TRUE(lossy.contains("could not be kept")) << lossy.toStdString();
}

TEST(PlanName, ClockIsAWindowsDevice)
{
    for (const char *name : {"CLOCK$", "clock$", "Clock$.x", "CLOCK$ "}) {
        SCOPED_TRACE(name);
        const NameCheck check = checkPlanName(u(name));
        EXPECT_FALSE(check.ok());
        EXPECT_TRUE(check.error.contains("device")) << check.error.toStdString();
    }
    EXPECT_TRUE(checkPlanName(u("CLOCK")).ok());
    EXPECT_TRUE(checkPlanName(u("CLOCK$$")).ok());
}

// <root>/prog is the program folder; everything else under <root> is outside it.
class PlanFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkdir("prog"));
        m_prog = m_root.filePath("prog");
    }

    QString prog(const QString &name) const { return QDir(m_prog).filePath(name); }
    QString outside(const QString &name) const { return m_root.filePath(name); }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every entry under the root, with what it is and holds.
    QStringList snapshot() const
    {
        QStringList all;
        QDirIterator it(m_root.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            all << f.filePath() + (f.isSymLink()
                                       ? " -> " + f.symLinkTarget()
                                       : " " + QString::fromLatin1(contents(f.filePath())));
        }
        all.sort();
        return all;
    }
#ifndef _WIN32
    static mode_t mode(const QString &path)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_mode & 07777;
    }
#endif

    QTemporaryDir m_root;
    QString m_prog;
};

// A link at the plan's path, whether to a file outside the folder or to nothing, is refused with
// a message naming the file, and nothing anywhere changes.
TEST_F(PlanFolder, NeverWritesThroughALink)
{
    write(outside("secret.txt"), "the player's own notes\n");
    const bool linked = test::makeSymbolicLink(outside("secret.txt"), prog("Ann.txt"));
    if (test::kWindows && !linked)
        GTEST_SKIP() << test::kNoLinksHere;
    ASSERT_TRUE(linked);
    ASSERT_TRUE(test::makeSymbolicLink(outside("nowhere.txt"), prog("Bo.txt"))); // dangling
    ASSERT_TRUE(test::makeSymbolicLink(m_root.path(), prog("Cy.txt")));          // a folder
    const QStringList before = snapshot();

    for (const char *name : {"Ann.txt", "Bo.txt", "Cy.txt"}) {
        SCOPED_TRACE(name);
        const QString path = prog(u(name));
        EXPECT_TRUE(isLink(path));
        // A plan, replaced or made new, and a picture (Save Picture) alike.
        for (const Written what : {Written::Plan, Written::Picture}) {
            const QString refusal = linkRefusal(path, what);
            EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(path))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains("not saved")) << refusal.toStdString();
            for (const WriteMode mode : {WriteMode::Replace, WriteMode::CreateNew}) {
                const WriteResult result =
                    writeFileSafely(path, planFileText(annsPlan(), "Ann"), what, mode);
                EXPECT_FALSE(result.ok);
                EXPECT_FALSE(result.exists);
                EXPECT_EQ(result.message, refusal);
            }
        }
        EXPECT_TRUE(linkRefusal(path, Written::Picture).startsWith("The picture was not saved"));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(outside("nowhere.txt")));

    // A plain file or no file at all is no link.
    write(prog("Di.txt"), "x");
    EXPECT_FALSE(isLink(prog("Di.txt")));
    EXPECT_FALSE(isLink(prog("Ed.txt")));
    EXPECT_TRUE(linkRefusal(prog("Di.txt")).isEmpty());
    EXPECT_TRUE(writePlanFile(prog("Ed.txt"), "y").ok);
}

// Replacing a plan keeps the old file's permissions: a plan the player made read-only stays so.
// Where the user may not write to it (not root), it is refused and stays as it was.
TEST_F(PlanFolder, ReplacingKeepsThePermissions)
{
    QUILLMARK_SKIP_ON_WINDOWS("permission bits; its read-only mark, which it has instead, is "
                              "checked by WritePlanFile.ReadOnlyPlanFileIsKept");
#ifndef _WIN32
    write(prog("Ann.txt"), "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(prog("Ann.txt")).constData(), 0640), 0);
    ASSERT_TRUE(writePlanFile(prog("Ann.txt"), "new\r\n").ok);
    EXPECT_EQ(mode(prog("Ann.txt")), mode_t(0640));
    EXPECT_EQ(contents(prog("Ann.txt")), QByteArray("new\r\n"));

    ASSERT_EQ(::chmod(QFile::encodeName(prog("Ann.txt")).constData(), 0444), 0);
    const WriteResult result = writePlanFile(prog("Ann.txt"), "newer\r\n");
    EXPECT_EQ(mode(prog("Ann.txt")), mode_t(0444));
    if (geteuid() == 0) {
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(contents(prog("Ann.txt")), QByteArray("newer\r\n"));
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(prog("Ann.txt"))));
        EXPECT_EQ(contents(prog("Ann.txt")), QByteArray("new\r\n"));
    }
    EXPECT_EQ(QDir(m_prog).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Ann.txt"});

    // A new file gets the usual permissions, made exclusively or not.
    ASSERT_TRUE(writePlanFile(prog("Bo.txt"), "x").ok);
    ASSERT_TRUE(writePlanFile(prog("Cy.txt"), "x", WriteMode::CreateNew).ok);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode(prog("Bo.txt")), mode_t(0666 & ~mask));
    EXPECT_EQ(mode(prog("Cy.txt")), mode_t(0666 & ~mask));
#endif
}

#ifndef _WIN32

// A full disk: the save fails with the system's own reason, not "Unknown error", for a plan and a
// picture alike, and the file saved before is kept whole. The disk is a small tmpfs, mounted in a
// mount namespace of the test's own (unshare), which needs no privilege; this test starts itself
// there, and the copy inside finds the folder in QUILLMARK_FULL_DISK.
TEST(FullDisk, SaveTellsTheRealReasonAndKeepsTheOldFile)
{
    const QByteArray folder = qgetenv("QUILLMARK_FULL_DISK");
    if (folder.isEmpty()) {
        if (QProcess::execute(QStringLiteral("unshare"),
                              {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
            GTEST_SKIP() << "no mount namespace can be made here (unshare -rm), so no full disk";
        QTemporaryDir mountPoint;
        ASSERT_TRUE(mountPoint.isValid());
        QProcess inside;
        inside.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMARK_FULL_DISK"), mountPoint.path());
        inside.setProcessEnvironment(environment);
        inside.start(QStringLiteral("unshare"),
                     {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs -o size=64k quillmark-full \"$0\" && exec "
                                     "\"$1\" --gtest_filter=FullDisk.*"),
                      mountPoint.path(), QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))});
        ASSERT_TRUE(inside.waitForFinished(120'000));
        EXPECT_EQ(inside.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(inside.exitCode(), 0) << "the test on the full disk failed (see above)";
        return;
    }

    const QDir disk(QFile::decodeName(folder));
    const struct {
        Written what;
        const char *name;
    } cases[] = {{Written::Plan, "Christop.txt"}, {Written::Picture, "Ann.png"}};
    for (const auto &c : cases)
        ASSERT_TRUE(writeFileSafely(disk.filePath(u(c.name)), "old\r\n", c.what).ok);
    {
        QFile filler(disk.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = disk.filePath(u(c.name));
        const WriteResult result = writeFileSafely(path, QByteArray(64 * 1024, 'y'), c.what);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QStringLiteral("No space left on device")))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(path)) << result.message.toStdString();
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old\r\n"));
    }
    EXPECT_EQ(disk.entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Ann.png"), QStringLiteral("Christop.txt"),
                           QStringLiteral("filler")}));
}

#endif

} // namespace
} // namespace quillmark
