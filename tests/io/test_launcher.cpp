#include "io/launcher.h"
#include "io/web_sites.h"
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

TEST(EditorFailureMessage, Text)
{
    EXPECT_EQ(editorFailureMessage("suck.txt", "C:\\Tools"),
              QStringLiteral("Error, either the file suck.txt isnt located in C:\\Tools or cant "
                             "find notepad."));
}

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

} // namespace
} // namespace quillmark
