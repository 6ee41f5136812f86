// Prints through a real CUPS server of the test's own, with a cups-pdf printer as the default
// printer, and reads the printed text back with pdftotext.

#include "io/plan_file.h"
#include "io/printing.h"
#include "qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace quillmark {
namespace {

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
    out.replace(QLatin1String("${HOME}"), pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath());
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
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::ExeOther);
        for (const char *sub : {"etc/ppd", "spool", "cache", "state", "tmp", "log"})
            QDir().mkpath(base + '/' + sub);
        m_socket = base + "/cups.sock";
        if (!write(base + "/etc/cupsd.conf",
                   "Listen " + m_socket + "\n"
                   "LogLevel warn\nWebInterface No\nBrowsing Off\nBrowseLocalProtocols none\n"
                   "DefaultAuthType None\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
            || !write(base + "/etc/cups-files.conf",
                      "ServerRoot " + base + "/etc\nRequestRoot " + base + "/spool\nCacheDir "
                          + base + "/cache\nStateDir " + base + "/state\nTempDir " + base
                          + "/tmp\nErrorLog " + base + "/log/error_log\nAccessLog " + base
                          + "/log/access_log\nPageLog " + base + "/log/page_log\nPrintcap " + base
                          + "/printcap\nSystemGroup root\nFileDevice No\n"))
            return fail(why, "cannot write the configuration");

        m_cupsd.start(kCupsd, {"-f", "-c", base + "/etc/cupsd.conf", "-s",
                               base + "/etc/cups-files.conf"});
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
            || !run("lpadmin", {"-h", m_socket, "-p", "PDF", "-o",
                                "pdftops-renderer-default=pdftocairo"})
            || !run("lpadmin", {"-h", m_socket, "-d", "PDF"}))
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
        return f.open(QIODevice::WriteOnly) && f.write(text.toLocal8Bit()) == text.toLocal8Bit().size();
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

class PrintCups : public ::testing::Test {
protected:
    static void TearDownTestSuite() { s_cups.reset(); }

    void SetUp() override
    {
        if (!QFileInfo::exists(kCupsd))
            GTEST_SKIP() << "cupsd is not installed (package cups)";
        if (!QFileInfo::exists(kBackend) || !QFileInfo::exists(kPpd))
            GTEST_SKIP() << "cups-pdf is not installed (package printer-driver-cups-pdf)";
        ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
            << "pdftotext is missing (package poppler-utils)";
        if (!s_cups) {
            // Before the first use of the print system in this process, which keeps its server.
            s_cups = std::make_unique<PrivateCups>();
            QString why;
            s_started = s_cups->start(&why);
            s_why = why;
            qputenv("CUPS_SERVER", s_cups->socket().toLocal8Bit());
        }
        ASSERT_TRUE(s_started) << s_why.toStdString();
        ASSERT_FALSE(QPrinterInfo::defaultPrinter().isNull()) << "the private server has no default";
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));
    }

    // Prints and returns the text of the PDF that comes out, pages separated by form feeds.
    QString printAndRead(const QStringList &lines)
    {
        const QString title = QStringLiteral("quillmark-print-test-%1-%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(++s_jobs);
        const QString outDir = cupsPdfOutDir();
        const PrintResult result = printLines(lines, title);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_TRUE(s_cups->idle()) << "the job did not finish: " << s_cups->log().toStdString();

        QString pdf;
        QElapsedTimer clock;
        clock.start();
        while (pdf.isEmpty() && clock.elapsed() < 10000) {
            const QStringList found =
                QDir(outDir).entryList({QStringLiteral("*") + title + QStringLiteral("*.pdf")});
            if (!found.isEmpty())
                pdf = QDir(outDir).filePath(found.first());
            else
                QThread::msleep(100);
        }
        if (pdf.isEmpty()) {
            ADD_FAILURE() << "no PDF in " << outDir.toStdString() << ": " << s_cups->log().toStdString();
            return {};
        }
        QByteArray text;
        EXPECT_TRUE(run("pdftotext", {"-layout", pdf, "-"}, &text));
        QFile::remove(pdf);
        return QString::fromUtf8(text);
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

    static inline std::unique_ptr<PrivateCups> s_cups;
    static inline bool s_started = false;
    static inline QString s_why;
    static inline int s_jobs = 0;
};

TEST_F(PrintCups, PrintsThePlanAndNothingElse)
{
    PlanState plan;
    plan.profession = Profession::Magician;
    plan.level = 3;
    plan.recorder = {1, 1, 4};
    plan.spellgot[0] = {"Fire Arrow 1", "Fire Arrow 2"};
    plan.spellgot[3] = {"Ice Dart 2"};

    const QString text = printAndRead(printoutLines(plan));
    EXPECT_EQ(words(text), (QStringList{"Magician", "Level 1 - Fire Law - Fire Arrow 1",
                                        "Level 2 - Fire Law - Fire Arrow 2",
                                        "Level 3 - Ice Law - Ice Dart 2"}));
    EXPECT_EQ(text.count('\f'), 1) << "one page";
    // The four empty lines and the indent put the profession below and right of the page's corner.
    const QStringList raw = text.split('\n');
    qsizetype row = 0;
    while (row < raw.size() && raw[row].trimmed().isEmpty())
        ++row;
    ASSERT_LT(row, raw.size());
    EXPECT_GE(row, 2) << text.toStdString();
    EXPECT_TRUE(raw[row].startsWith(QLatin1String("  "))) << raw[row].toStdString();
}

TEST_F(PrintCups, LongTextGoesOnToNewPages)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("        Level %1  -  Fire Law  -  Fire Arrow %1").arg(i);
    QStringList expected;
    for (const QString &line : lines)
        expected << line.simplified();

    const QString text = printAndRead(lines);
    EXPECT_EQ(words(text), expected);
    EXPECT_GE(text.count('\f'), 2) << "150 lines do not fit on one page";
}

} // namespace
} // namespace quillmark
