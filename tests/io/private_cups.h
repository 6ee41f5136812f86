#pragma once

// A CUPS server of the test's own, with its own configuration, spool and socket, and a cups-pdf
// printer "PDF" as its default printer; nothing of the machine's CUPS is used.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace quillmark {
namespace {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

// What the last failed command said on its error output, for the failure message.
QString &lastCommandError()
{
    static QString text;
    return text;
}

bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        lastCommandError() = program + ": " + QString::fromLocal8Bit(p.readAllStandardError());
    return ok;
}

// lpstat -r exits with 0 whether the scheduler runs or not: only its answer tells.
bool schedulerRunning(const QString &socket)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-h"), socket, QStringLiteral("-r")});
    return p.waitForFinished(30000) &&
           p.readAllStandardOutput().trimmed() == QByteArrayLiteral("scheduler is running");
}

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
            QDir().mkpath(base + '/' + QLatin1StringView(sub));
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
        while (!schedulerRunning(m_socket)) {
            if (clock.elapsed() > 120000 || m_cupsd.state() != QProcess::Running)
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
            return fail(why, "lpadmin failed: " + lastCommandError() + "\n" + log());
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
        while (clock.elapsed() < 300000) {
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

// Starts a private server for a test fixture's SetUp, or skips the test where one cannot run
// here; the caller returns when the test was skipped or failed.
inline void startPrivateCups(std::unique_ptr<PrivateCups> &server)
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
    // A server that fails to come up (seen now and then on a busy machine, right after another
    // test's server went down) gets more tries, each with a fresh configuration and a longer
    // pause before it.
    QString why;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            QThread::msleep(500 * attempt);
        server = std::make_unique<PrivateCups>();
        if (server->start(&why))
            break;
        std::cerr << "cupsd attempt " << attempt + 1 << " failed: " << why.toStdString() << '\n';
        server.reset();
    }
    ASSERT_TRUE(server) << why.toStdString();
}

} // namespace
} // namespace quillmark
