// Prints through a real CUPS server of the test's own, with a cups-pdf printer as the default
// printer, and reads the printed text back with pdftotext.
//
// On Windows, under Wine, the plan goes through Windows' print spooler, which Wine hands to CUPS.
// The server is then started beforehand by the ctest fixture windows_cups (cups_fixture.sh),
// since Wine finds it only through the environment the program starts with, and the fixture reads
// the PDF files back. Wine's PostScript driver draws the glyphs Qt sends as boxes, so there the
// lines are found as rows of ink on the page rather than read as words.

#include "io/plan_file.h"
#include "io/printing.h"
#include "platform.h"
#include "qt_printers.h"
#include "sample_plan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#ifdef _WIN32
#include <QTest>
#include <windows.h>
#else
#include "private_cups.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmark {
namespace {

#ifdef _WIN32

// A row of ink on a printed page, in points from the top of the page.
struct Band {
    int top;
    int bottom;
};

// The server of the fixture windows_cups, named by CUPS_SERVER ("<folder>/cups.sock"), and what
// its watcher made of each printed job in <folder>/printed.
class PrintCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("CUPS_SERVER");
        if (!server.startsWith(u'/') || !server.endsWith(QLatin1String("/cups.sock")))
            GTEST_SKIP() << "no print server: ctest's fixture windows_cups starts it";
        const QByteArray folder = server.first(server.size() - 10).toLocal8Bit();
        const std::optional<QString> windowsFolder = test::wineWindowsPath(folder);
        if (!windowsFolder)
            GTEST_SKIP() << "not running under Wine, whose spooler reaches the Linux print server";
        ASSERT_FALSE(windowsFolder->isEmpty()) << folder.toStdString();
        m_folder = *windowsFolder;

        QFile missing(m_folder + "\\missing");
        if (missing.open(QIODevice::ReadOnly))
            GTEST_SKIP() << missing.readAll().trimmed().toStdString();
        QFile title(m_folder + "\\title");
        ASSERT_TRUE(title.open(QIODevice::ReadOnly)) << "the fixture did not start";
        m_title = QString::fromUtf8(title.readAll().trimmed());
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));
    }

    struct Printed {
        QString text;
        int pages = 0;
        QList<QList<Band>> bands; // one list per page
    };

    Printed printAndRead(const QStringList &lines)
    {
        const QString job = QString::number(++m_jobs);
        const PrintResult result = printLines(lines, m_title + u'-' + job);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        const QString base = m_folder + "\\printed\\" + job;
        // Through Wine's spooler, CUPS, its filters and the watcher: on a machine with every core
        // busy that takes far longer than the seconds it takes on an idle one.
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(base + ".done") && clock.elapsed() < 300000)
            QTest::qWait(100);
        if (!QFileInfo::exists(base + ".done")) {
            ADD_FAILURE() << "job " << job.toStdString() << " did not come out of the printer";
            return {};
        }
        Printed printed;
        QFile text(base + ".txt");
        if (text.open(QIODevice::ReadOnly))
            printed.text = QString::fromUtf8(text.readAll());
        QFile pages(base + ".pages");
        if (pages.open(QIODevice::ReadOnly))
            printed.pages = pages.readAll().trimmed().toInt();
        QFile bands(base + ".bands");
        if (bands.open(QIODevice::ReadOnly)) {
            for (const QByteArray &page : bands.readAll().split('\n')) {
                if (page.isEmpty() && printed.bands.size() >= printed.pages)
                    continue;
                QList<Band> rows;
                for (const QByteArray &band : page.simplified().split(' ')) {
                    const QList<QByteArray> ends = band.split('-');
                    if (ends.size() == 2)
                        rows << Band{ends[0].toInt(), ends[1].toInt()};
                }
                printed.bands << rows;
            }
        }
        return printed;
    }

    QString m_folder;
    QString m_title;
    int m_jobs = 0;
};

TEST_F(PrintCups, PrintsThePlanAndNothingElseOnAsManyPagesAsItNeeds)
{
    const Printed printed = printAndRead(printoutLines(annsPlan()));
    ASSERT_EQ(printed.pages, 1);
    ASSERT_EQ(printed.bands.size(), 1);
    // The profession and the three steps, each a line of its own, and nothing else on paper.
    const QList<Band> &rows = printed.bands[0];
    ASSERT_EQ(rows.size(), 4) << printed.text.toStdString();
    // Evenly spaced: the page is read at a point per pixel, and where a line's ink starts depends
    // on its letters (an ascender is taller than a capital), so each gap is the mean within one.
    const double line = (rows.last().top - rows.first().top) / double(rows.size() - 1);
    ASSERT_GT(line, 0);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i].top - rows[i - 1].top, line, 1.5) << "line " << i;
    // The four empty lines are on paper too: the profession starts four lines down from the top
    // of the printable area.
    const QRectF area = QPrinter(QPrinterInfo::defaultPrinter()).pageLayout().paintRectPoints();
    EXPECT_GE(rows[0].top - area.top(), 4 * line - 2);
    EXPECT_LT(rows[0].top - area.top(), 5 * line);

    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("        Level %1  -  Fire Law  -  Fire Arrow %1").arg(i);
    const Printed pages = printAndRead(lines);
    EXPECT_GE(pages.pages, 2) << "150 lines do not fit on one page";
    qsizetype printedLines = 0;
    for (const QList<Band> &page : pages.bands)
        printedLines += page.size();
    EXPECT_EQ(printedLines, 150);
}

#else

// Where cups-pdf puts the jobs of this user: its "Out" setting, ${HOME} and ${USER} filled in.
QString cupsPdfOutDir()
{
    const passwd *pw = getpwuid(geteuid());
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*?)\\s*$"));
        for (const QByteArray &line : conf.readAll().split('\n')) {
            const auto m = outLine.match(QString::fromLocal8Bit(line));
            if (m.hasMatch())
                out = m.captured(1);
        }
    }
    out.replace(QLatin1String("${HOME}"),
                pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath());
    out.replace(QLatin1String("${USER}"), pw ? QString::fromLocal8Bit(pw->pw_name) : QString());
    return out;
}

class PrintCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        startPrivateCups(m_cupsServer);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Before the first use of the print system in this process, which keeps its server.
        qputenv("CUPS_SERVER", m_cups().socket().toLocal8Bit());
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));
    }

    struct Printed {
        QString text;      // pdftotext -layout: pages end in form feeds
        QByteArray bboxes; // pdftotext -bbox: every word with its box, in points from the top left
    };

    // Prints and reads back the PDF that comes out, which is removed afterwards.
    Printed printAndRead(const QStringList &lines)
    {
        const QString outDir = cupsPdfOutDir();
        const bool outDirExisted = QFileInfo(outDir).isDir();
        const QStringList before = QDir(outDir).entryList({QStringLiteral("*.pdf")});
        // Test programs may run side by side, each with its own server but the same output folder.
        const QString title =
            QStringLiteral("quillmark-print-test-%1").arg(QCoreApplication::applicationPid());
        const PrintResult result = printLines(lines, title);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_TRUE(m_cups().idle()) << "the job did not finish: " << m_cups().log().toStdString();

        // cups-pdf names the file after the job's title, adding words of its own.
        QString pdf;
        QElapsedTimer clock;
        clock.start();
        while (pdf.isEmpty() && clock.elapsed() < 300000) {
            for (const QString &name : QDir(outDir).entryList({QStringLiteral("*.pdf")}))
                if (!before.contains(name) && name.contains(title))
                    pdf = QDir(outDir).filePath(name);
            if (pdf.isEmpty())
                QThread::msleep(100);
        }
        if (pdf.isEmpty()) {
            ADD_FAILURE() << "no PDF in " << outDir.toStdString() << ": "
                          << m_cups().log().toStdString();
            return {};
        }
        Printed printed;
        QByteArray text;
        EXPECT_TRUE(run("pdftotext", {"-layout", pdf, "-"}, &text));
        EXPECT_TRUE(run("pdftotext", {"-bbox", pdf, "-"}, &printed.bboxes));
        printed.text = QString::fromUtf8(text);
        QFile::remove(pdf);
        if (!outDirExisted)
            QDir().rmdir(outDir);
        return printed;
    }

    // The top left corner of the first word `word` in points, or (-1, -1).
    static QPointF wordAt(const QByteArray &bboxes, const QString &word)
    {
        const QRegularExpression re(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1</word>")
                .arg(QRegularExpression::escape(word)));
        const auto m = re.match(QString::fromUtf8(bboxes));
        return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())
                            : QPointF(-1, -1);
    }

    // The text's lines with their runs of blanks made single, blank lines left out.
    static QStringList words(const QString &text)
    {
        QStringList result;
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
            if (!line.simplified().isEmpty())
                result << line.simplified();
        return result;
    }

    PrivateCups &m_cups() { return *m_cupsServer; }
    std::unique_ptr<PrivateCups> m_cupsServer;
};

// One test for both jobs: cups-pdf puts every job of this user into the same folder, and tests run
// side by side would see each other's files come and go.
TEST_F(PrintCups, PrintsThePlanAndNothingElseOnAsManyPagesAsItNeeds)
{
    const Printed printed = printAndRead(printoutLines(annsPlan()));
    EXPECT_EQ(words(printed.text),
              (QStringList{"Magician", "Level 1 - Fire Law - Fire Arrow 1",
                           "Level 2 - Fire Law - Fire Arrow 2", "Level 3 - Ice Law - Ice Dart 2"}));
    EXPECT_EQ(printed.text.count('\f'), 1) << "one page";

    // The four empty lines and the eight blanks are on paper too: the profession starts four
    // lines down and a few characters in from the corner of the printable area.
    const QRectF area = QPrinter(QPrinterInfo::defaultPrinter()).pageLayout().paintRectPoints();
    const QPointF profession = wordAt(printed.bboxes, "Magician");
    const QPointF firstStep = wordAt(printed.bboxes, "Level");
    ASSERT_GE(profession.y(), 0) << printed.bboxes.toStdString();
    const qreal line = firstStep.y() - profession.y();
    ASSERT_GT(line, 0);
    EXPECT_GE(profession.y() - area.top(), 4 * line);
    EXPECT_LT(profession.y() - area.top(), 5 * line);
    EXPECT_GT(profession.x() - area.left(), line);
    EXPECT_LT(profession.x() - area.left(), 4 * line);
    EXPECT_NEAR(firstStep.x(), profession.x(), 0.5);

    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("        Level %1  -  Fire Law  -  Fire Arrow %1").arg(i);
    QStringList expected;
    for (const QString &text : lines)
        expected << text.simplified();

    const Printed pages = printAndRead(lines);
    EXPECT_EQ(words(pages.text), expected);
    EXPECT_GE(pages.text.count('\f'), 2) << "150 lines do not fit on one page";
}

#endif

} // namespace
} // namespace quillmark
