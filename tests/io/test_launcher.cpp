#include "io/launcher.h"
#include "io/web_sites.h"
#include "launch_stand_in.h"
#include "platform.h"
#include "qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(OpenDefault, HandsOverAddressesAndLocalFiles)
{
    QList<QUrl> opened;
    ScopedUrlOpener seam([&](const QUrl &url) {
        opened << url;
        return true;
    });

    EXPECT_TRUE(openDefault(QStringLiteral("https://www.example.com/ms/")));
    EXPECT_TRUE(openDefault(QStringLiteral("/opt/quill mark/stats.htm")));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.example.com/ms/")));
    EXPECT_TRUE(opened[1].isLocalFile());
    EXPECT_EQ(opened[1].toLocalFile(), QStringLiteral("/opt/quill mark/stats.htm"));
#ifdef _WIN32
    // A path with its drive letter is a local file too, not an address of scheme "c".
    opened.clear();
    EXPECT_TRUE(openDefault(QStringLiteral("C:\\Quill mark\\stats.htm")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(QDir::toNativeSeparators(opened[0].toLocalFile()),
              QStringLiteral("C:\\Quill mark\\stats.htm"));
#endif

    // Each web item opens its own address, unchanged, every time.
    opened.clear();
    for (const WebSite &site : kWebSites)
        openDefault(QString::fromUtf8(site.address));
    ASSERT_EQ(opened.size(), std::size(kWebSites));
    for (std::size_t i = 0; i < std::size(kWebSites); ++i) {
        EXPECT_EQ(opened[i].toString(), QString::fromUtf8(kWebSites[i].address));
        EXPECT_TRUE(opened[i].scheme().startsWith(QLatin1String("http")));
    }
}

TEST(WebSites, Captions)
{
    EXPECT_STREQ(webSites::spWeb.caption, "Zidod Aziv");
    EXPECT_TRUE(QString::fromUtf8(webSites::website1.caption).endsWith(" Magestorm Info Center"));
    EXPECT_STREQ(webSites::msofical.caption, "Magestorm:The Offical Site");
    EXPECT_STREQ(webSites::everything.caption, "Everything Magestorm");
    EXPECT_STREQ(webSites::web3.caption, "Gamestorm Login");
    EXPECT_TRUE(QString::fromUtf8(webSites::msofical.address).endsWith("/ms/"));
    EXPECT_TRUE(QString::fromUtf8(webSites::everything.address).endsWith("/ms/"));
    EXPECT_TRUE(QString::fromUtf8(webSites::web3.address).endsWith("/login.html"));
    EXPECT_TRUE(QString::fromUtf8(webSites::spWeb.address).endsWith("/spell.htm"));
}

#ifdef _WIN32
// The shell starts whatever program is registered for the address or the document, with the
// default verb, no parameters, in C:\.
TEST(OpenDefault, WindowsShellStartsTheRegisteredProgramInC)
{
    test::LaunchStandIn browser;
    ASSERT_TRUE(browser.asWebBrowser());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stats = QDir::toNativeSeparators(dir.filePath("quill mark stats.htm"));
    QFile page(stats);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();

    EXPECT_TRUE(openDefault(QStringLiteral("https://www.example.com/ms/")));
    const QList<test::Launch> web = browser.launches(1);
    EXPECT_TRUE(openDefault(stats));
    const QList<test::Launch> both = browser.launches(2);
    ASSERT_EQ(web.size(), 1);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].args, QStringList{"https://www.example.com/ms/"});
    EXPECT_EQ(both[1].args, QStringList{stats});
    for (const test::Launch &launch : both)
        EXPECT_EQ(launch.directory, QStringLiteral("C:\\")) << launch.command.toStdString();

    // A document that is not there: nothing starts, and the caller shows nothing.
    EXPECT_FALSE(openDefault(QDir::toNativeSeparators(dir.filePath("missing.htm"))));
    EXPECT_EQ(browser.launches(3, 500).size(), 2);
}
#endif

TEST(EditorFailureMessage, Text)
{
    EXPECT_EQ(editorFailureMessage("suck.txt", "C:\\Tools"),
              QStringLiteral("Error, either the file suck.txt isnt located in C:\\Tools or cant "
                             "find notepad."));
}

#ifdef _WIN32

// Notepad is asked for by name, so the system finds it as it finds any program: the stand-in in
// the current directory comes before the system's own.
TEST(OpenInEditor, PathIsOneArgument)
{
    test::LaunchStandIn notepad;
    ASSERT_TRUE(notepad.asNotepad());
    const QString document = QStringLiteral("C:\\quill mark; %PATH% & echo no\\suck's guide.txt");
    ASSERT_TRUE(openInEditor(document));
    const QList<test::Launch> launches = notepad.launches(1);
    ASSERT_EQ(launches.size(), 1) << "the stand-in for notepad.exe did not run";
    EXPECT_TRUE(launches[0].program.endsWith(QLatin1String("\\notepad.exe"), Qt::CaseInsensitive))
        << launches[0].program.toStdString();
    EXPECT_EQ(launches[0].args, QStringList{document}) << launches[0].command.toStdString();
}

TEST(OpenInEditor, MissingProgramIsFalse)
{
    // Windows always has its own Notepad; the notepad.exe found first cannot be started.
    test::LaunchStandIn notepad;
    ASSERT_TRUE(notepad.asBrokenNotepad());
    EXPECT_FALSE(openInEditor(QStringLiteral("C:\\Quillmark\\suck.txt")));
}

#else

// Replaces PATH for the life of the object.
class ScopedPath {
public:
    explicit ScopedPath(const QString &path)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", path.toLocal8Bit());
    }
    ~ScopedPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

TEST(OpenInEditor, PathIsOneArgument)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString log = bin.filePath("args.log");
    // A stand-in for xdg-open that writes down how many arguments it got and what they were.
    QFile fake(bin.filePath("xdg-open"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
               log.toLocal8Bit() + ".tmp\"\nmv \"" + log.toLocal8Bit() + ".tmp\" \"" +
               log.toLocal8Bit() + "\"\n");
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString document = QStringLiteral("/opt/quill mark; $(echo no)/suck's guide.txt");
    {
        ScopedPath path(bin.path() + ":/usr/bin:/bin");
        ASSERT_TRUE(openInEditor(document));
    }
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(log) && clock.elapsed() < 5000)
        QThread::msleep(10);
    QFile result(log);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the fake xdg-open did not run";
    EXPECT_EQ(QString::fromLocal8Bit(result.readAll()), "1\n" + document + "\n");
}

TEST(OpenInEditor, MissingProgramIsFalse)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ScopedPath path(empty.path());
    EXPECT_FALSE(openInEditor(QStringLiteral("/opt/quillmark/suck.txt")));
}

#endif

} // namespace
} // namespace quillmark
