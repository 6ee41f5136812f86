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
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmark {
namespace {

#ifndef _WIN32

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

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

// A cupsd with its own configuration, spool and socket; nothing of the machine's CUPS is used.
class PrivateCups {
public:
    bool start(QString *why)
    {
        if (!m_dir.isValid())
            return fail(why, "no temporary directory");
        const QString base = m_dir.path();
        // The filters run as user lp and must reach the spool.
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
        for (const char *sub : {"etc/ppd", "spool", "cache", "state", "tmp", "log"})
            QDir().mkpath(base + '/' + sub);
        // Filters make their temporary files here, as user lp.
        if (chmod(QFile::encodeName(base + "/tmp").constData(), 01777) != 0)
            return fail(why, "cannot open the temporary directory to the filters");
        m_socket = base + "/cups.sock";
        if (!write(base + "/etc/cupsd.conf",
                   "Listen " + m_socket +
                       "\n"
                       "LogLevel warn\nWebInterface No\nBrowsing Off\nBrowseLocalProtocols none\n"
                       "DefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  "
                       "</Limit>\n</Policy>\n") ||
            !write(base + "/etc/cups-files.conf",
                   "ServerRoot " + base + "/etc\nRequestRoot " + base + "/spool\nCacheDir " + base +
                       "/cache\nStateDir " + base + "/state\nTempDir " + base + "/tmp\nErrorLog " +
                       base + "/log/error_log\nAccessLog " + base + "/log/access_log\nPageLog " +
                       base + "/log/page_log\nPrintcap " + base +
                       "/printcap\nSystemGroup root\nFileDevice No\n"))
            return fail(why, "cannot write the configuration");

        m_cupsd.start(kCupsd,
                      {"-f", "-c", base + "/etc/cupsd.conf", "-s", base + "/etc/cups-files.conf"});
        if (!m_cupsd.waitForStarted())
            return fail(why, "cupsd did not start");
        QElapsedTimer clock;
        clock.start();
        while (!run("lpstat", {"-h", m_socket, "-r"})) {
            if (clock.elapsed() > 10000 || m_cupsd.state() != QProcess::Running)
                return fail(why, "cupsd is not answering: " + log());
            QThread::msleep(50);
        }
        if (!run("lpadmin", {"-h", m_socket, "-p", "PDF", "-v", "cups-pdf:/", "-E", "-P", kPpd})
            // The default renderer gives PDF files whose text pdftotext cannot read.
            || !run("lpadmin",
                    {"-h", m_socket, "-p", "PDF", "-o", "pdftops-renderer-default=pdftocairo"})
            // A job that fails ends at once rather than stopping the printer with the job queued.
            || !run("lpadmin",
                    {"-h", m_socket, "-p", "PDF", "-o", "printer-error-policy=abort-job"}) ||
            !run("lpadmin", {"-h", m_socket, "-d", "PDF"}))
            return fail(why, "lpadmin failed: " + log());
        return true;
    }

    ~PrivateCups()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000))
                m_cupsd.kill();
            m_cupsd.waitForFinished(1000);
        }
    }

    const QString &socket() const { return m_socket; }

    // Waits until the printer has no job left.
    bool idle() const
    {
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        while (clock.elapsed() < 60000) {
            if (run("lpstat", {"-h", m_socket, "-o", "PDF"}, &out) && out.trimmed().isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QString log() const
    {
        QFile f(m_dir.filePath("log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(2000))
                                           : QString();
    }

private:
    static bool write(const QString &path, const QString &text)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) &&
               f.write(text.toLocal8Bit()) == text.toLocal8Bit().size();
    }
    static bool fail(QString *why, const QString &what)
    {
        *why = what;
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_socket;
};

#endif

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
        using ToDos = wchar_t *(CDECL *)(const char *);
        const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
        if (!toDos)
            GTEST_SKIP() << "not running under Wine, whose spooler reaches the Linux print server";
        const QByteArray folder = server.first(server.size() - 10).toLocal8Bit();
        wchar_t *dos = toDos(folder.constData());
        ASSERT_NE(dos, nullptr) << folder.toStdString();
        m_folder = QString::fromWCharArray(dos);
        HeapFree(GetProcessHeap(), 0, dos);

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
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(base + ".done") && clock.elapsed() < 60000)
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
    const int line = rows[1].top - rows[0].top;
    ASSERT_GT(line, 0);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i].top - rows[i - 1].top, line, 1) << "line " << i;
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

class PrintCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kCupsd))
            GTEST_SKIP() << "cupsd is not installed (package cups)";
        if (!QFileInfo::exists(kBackend) || !QFileInfo::exists(kPpd))
            GTEST_SKIP() << "cups-pdf is not installed (package printer-driver-cups-pdf)";
        // The cups-pdf backend may only be run by root, so a server of an ordinary user cannot use
        // it.
        if (geteuid() != 0)
            GTEST_SKIP() << "cups-pdf needs a CUPS server started as root; run the tests as root";
        ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
            << "pdftotext is missing (package poppler-utils)";
        // A server that fails to come up (seen now and then on a busy machine) gets two more
        // tries, each with a fresh configuration.
        QString why;
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_cupsServer = std::make_unique<PrivateCups>();
            if (m_cupsServer->start(&why))
                break;
            std::cerr << "cupsd attempt " << attempt + 1 << " failed: " << why.toStdString()
                      << '\n';
            m_cupsServer.reset();
        }
        ASSERT_TRUE(m_cupsServer) << why.toStdString();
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

#endif

} // namespace
} // namespace quillmark
