// The Windows program's command line. Started from a shortcut, help and the version are shown in
// a message box (Qt's way for a program without a console); started with its output redirected,
// as by a script or another program, they are printed as elsewhere, and that is what is checked
// here. More than one plan file is refused before a window is made.

#include "qt_printers.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct Ended {
    int status = -1;
    QString out;
    QString err;
};

Ended quillmark(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QUILLMARK_PROGRAM), args);
    Ended run;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

TEST(CommandLine, Version)
{
    const Ended run = quillmark({QStringLiteral("--version")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QStringLiteral("Quillmark " QUILLMARK_VERSION "\r\n"));
}

TEST(CommandLine, Help)
{
    const Ended run = quillmark({QStringLiteral("--help")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains(QRegularExpression(
        QStringLiteral(
            "^Usage: [^\\r\\n]*quillmark\\.exe \\[options\\] \\[file\\]\\r\\n.*--version.*"
            "file +A plan saved by File > Save, opened at start-up"),
        QRegularExpression::CaseInsensitiveOption |
            QRegularExpression::DotMatchesEverythingOption)))
        << run.out.toStdString();
}

TEST(CommandLine, TwoFiles)
{
    const Ended run = quillmark({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                 QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("give one plan file at most")))
        << run.err.toStdString();
}

// A file name that begins with a dash reads as one option, named as it was given.
TEST(CommandLine, UnknownOption)
{
    const Ended run = quillmark(
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-x.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Unknown option 'x.txt'.")))
        << run.err.toStdString();
}

} // namespace
