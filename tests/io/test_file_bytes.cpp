// Plan files opened once: the type is that of what was opened, never of what a look before the
// open saw, and names the system cannot show in letters are still found.

#include "io/file_bytes.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "platform.h"
#include "qt_printers.h"
#include "sample_plan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmark {
namespace {

using Fault = FileBytes::Fault;
constexpr qsizetype kCap = 200;

const QByteArray kAnn = "Ann the Magician\r\n"
                        "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                        "Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
                        "Level 3  -  Ice Law  -  Ice Dart 2\r\n"
                        "\r\n";

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir m_dir;
};

TEST_F(FileBytesTest, TheTypeOfWhatWasOpened)
{
    const QString plan = write(QStringLiteral("Ann.txt"), kAnn);
    write(QStringLiteral("Full.txt"), QByteArray(kCap, 'x'));
    write(QStringLiteral("Over.txt"), QByteArray(kCap + 1, 'x'));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Folder.txt")));
#ifdef _WIN32
    const QString device = QStringLiteral("NUL");
#else
    const QString device = QStringLiteral("/dev/zero");
    ASSERT_EQ(mkfifo(QFile::encodeName(path(QStringLiteral("Pipe.txt"))).constData(), 0600), 0);
#endif
    const struct {
        const char *what;
        QString path;
        Fault fault;
        QByteArray bytes;
    } cases[] = {
        {"a plan", plan, Fault::None, kAnn},
        {"just the cap", path(QStringLiteral("Full.txt")), Fault::None, QByteArray(kCap, 'x')},
        {"one byte over", path(QStringLiteral("Over.txt")), Fault::TooLarge, {}},
        {"a folder", path(QStringLiteral("Folder.txt")), Fault::Folder, {}},
        {"a device", device, Fault::NotPlain, {}},
        {"nothing there", path(QStringLiteral("None.txt")), Fault::Unreadable, {}},
#ifndef _WIN32
        {"a pipe with no writer", path(QStringLiteral("Pipe.txt")), Fault::NotPlain, {}},
#endif
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FileBytes read = readFileBytes(c.path, kCap);
        EXPECT_EQ(read.fault, c.fault);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.reason.isEmpty(), c.fault != Fault::Unreadable) << read.reason.toStdString();
    }
}

// A link is not followed, whether it leads to a plan or nowhere.
TEST_F(FileBytesTest, LinksAreNotFollowed)
{
    const QString plan = write(QStringLiteral("Ann.txt"), kAnn);
    if (!test::makeSymbolicLink(plan, path(QStringLiteral("Link.txt"))))
        GTEST_SKIP() << test::kNoLinksHere;
    ASSERT_TRUE(test::makeSymbolicLink(path(QStringLiteral("None.txt")),
                                       path(QStringLiteral("Dangling.txt"))));
    for (const char *name : {"Link.txt", "Dangling.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFileBytes(path(QLatin1String(name)), kCap).fault, Fault::Link);
    }
}

// The messages name the file as the player gave it: on the command line the whole path, so that
// /dev/zero is not called "zero"; an empty name is said as such, not as a message that begins
// with a blank.
TEST_F(FileBytesTest, MessagesNameTheFileAsGiven)
{
    const QString plan = write(QStringLiteral("Ann.txt"), kAnn);
    ASSERT_TRUE(test::makeSymbolicLink(plan, path(QStringLiteral("Link.txt"))) || test::kWindows);
#ifdef _WIN32
    const QString device = QStringLiteral("NUL");
#else
    const QString device = QStringLiteral("/dev/zero");
#endif
    const struct {
        QString path, shown, message;
    } cases[] = {
        {{}, {}, QStringLiteral("No plan was opened: the file name given is empty.")},
        {device, device,
         test::platformPath(device) + QStringLiteral(" is not a plain file, so it holds no plan.")},
        {path(QStringLiteral("Folder/None.txt")), QStringLiteral("Folder/None.txt"),
         test::platformPath(QStringLiteral("Folder/None.txt")) +
             QStringLiteral(" cannot be read (")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_TRUE(readPlanFile(c.path, c.shown).error.startsWith(c.message))
            << readPlanFile(c.path, c.shown).error.toStdString();
    }
    if (QFileInfo(path(QStringLiteral("Link.txt"))).isSymLink()) {
        EXPECT_EQ(readPlanFile(path(QStringLiteral("Link.txt"))).error,
                  QStringLiteral("Link.txt is a link to another place, and Quillmark opens plan "
                                 "files only as they are. Open the file it leads to."));
    }
}

#ifndef _WIN32

// Bytes that are not UTF-8 in a name (a file from an old Latin-1 system, say) are shown by Qt as
// U+FFFD, which names no file; the file, and a folder so named, are still opened.
TEST_F(FileBytesTest, NamesThatAreNotUtf8AreOpened)
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    ASSERT_EQ(::mkdir((folder + "/Pl\xE4ne").constData(), 0700), 0);
    for (const QByteArray &name : {QByteArray("/Zo\xEB.txt"), QByteArray("/Pl\xE4ne/Ann.txt"),
                                   QByteArray("/Pl\xE4ne/\xFF.txt")}) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.constData();
        ASSERT_EQ(::write(fd, kAnn.constData(), size_t(kAnn.size())), ssize_t(kAnn.size()));
        ::close(fd);
        const QString shown = QFile::decodeName(folder + name);
        SCOPED_TRACE(shown.toStdString());
        ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
        const FileBytes read = readFileBytes(shown, kMaxPlanBytes);
        EXPECT_EQ(read.fault, Fault::None) << read.reason.toStdString();
        EXPECT_EQ(read.bytes, kAnn);
        const PlanRead plan = readPlanFile(shown, shown);
        EXPECT_TRUE(plan.ok()) << plan.error.toStdString();
    }
    // Two names that Qt shows alike are not guessed between.
    for (const char *name : {"/Two\xFE.txt", "/Two\xFD.txt"}) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(readFileBytes(QFile::decodeName(folder + "/Two\xFE.txt"), kCap).fault,
              Fault::Unreadable);
    // QTemporaryDir cannot name these to remove them.
    for (const char *name :
         {"/Zo\xEB.txt", "/Pl\xE4ne/Ann.txt", "/Pl\xE4ne/\xFF.txt", "/Two\xFE.txt", "/Two\xFD.txt"})
        ::unlink((folder + name).constData());
    ::rmdir((folder + "/Pl\xE4ne").constData());
}

// A file swapped for a pipe between a look and the open made the reader wait for ever for a
// writer. The swap runs as fast as it can while the plan is read again and again; every read ends
// and tells a plan or a pipe. A read that hangs is left behind, and the test fails.
TEST_F(FileBytesTest, FileSwappedForAPipeNeverBlocks)
{
    const QString target = write(QStringLiteral("Ann.txt"), kAnn);
    const QByteArray native = QFile::encodeName(target);
    const QByteArray fileCopy = QFile::encodeName(write(QStringLiteral("file"), kAnn));
    const QByteArray pipe = QFile::encodeName(path(QStringLiteral("pipe")));
    const QByteArray plainFile = QFile::encodeName(path(QStringLiteral("plain")));

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        for (bool toPipe = true; !stop; toPipe = !toPipe) {
            if (toPipe) {
                ::mkfifo(pipe.constData(), 0600);
                ::rename(pipe.constData(), native.constData());
            } else {
                ::link(fileCopy.constData(), plainFile.constData());
                ::rename(plainFile.constData(), native.constData());
            }
        }
    });
    // Shared with the reader, which may outlive the test if a read never ends.
    struct Reads {
        std::promise<QStringList> done;
        QString target;
    };
    auto reads = std::make_shared<Reads>();
    reads->target = target;
    std::future<QStringList> ended = reads->done.get_future();
    std::thread reader([reads] {
        QStringList errors;
        for (int i = 0; i < 2000; ++i) {
            const PlanRead read = readPlanFile(reads->target);
            if (!read.ok() && !errors.contains(read.error))
                errors << read.error;
        }
        reads->done.set_value(errors);
    });
    const bool finished = ended.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    stop = true;
    swapper.join();
    if (!finished) {
        reader.detach();
        FAIL() << "a read waited for a writer";
    }
    reader.join();
    for (const QString &error : ended.get())
        EXPECT_EQ(error, QStringLiteral("Ann.txt is not a plain file, so it holds no plan."));
}

#endif

} // namespace
} // namespace quillmark
