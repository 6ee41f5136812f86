// Prints through a real CUPS server of the test's own, with a cups-pdf printer as the default
// printer, and reads the printed text back with pdftotext.

#include "io/plan_file.h"
#include "io/printing.h"
#include "private_cups.h"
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

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark {
namespace {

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
        while (pdf.isEmpty() && clock.elapsed() < 10000) {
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
    for (const QString &line : lines)
        expected << line.simplified();

    const Printed pages = printAndRead(lines);
    EXPECT_EQ(words(pages.text), expected);
    EXPECT_GE(pages.text.count('\f'), 2) << "150 lines do not fit on one page";
}

} // namespace
} // namespace quillmark
