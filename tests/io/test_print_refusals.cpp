// A print queue that refuses jobs, and one that is stopped, on a CUPS server of the test's own:
// the player is told, with the printer's name and the reason its administrator gave, and nothing
// is sent.

#include "io/plan_file.h"
#include "io/printing.h"
#include "platform.h"
#include "qt_printers.h"
#include "sample_plan.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

#ifndef _WIN32
#include "private_cups.h"
#endif

namespace quillmark {
namespace {

#ifdef _WIN32

TEST(PrintRefusals, ARefusingOrStoppedQueueIsReported)
{
    QUILLMARK_SKIP_ON_WINDOWS("print queue that refuses jobs, and Wine's spooler reports every "
                              "printer ready, so a paused one cannot be set up here");
}

#else

class PrintRefusals : public ::testing::Test {
protected:
    void SetUp() override
    {
        startPrivateCups(m_server);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Before the first use of the print system in this process, which keeps its server.
        qputenv("CUPS_SERVER", m_server->socket().toLocal8Bit());
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));
    }

    bool admin(const QString &command, const QStringList &args)
    {
        return run(command, QStringList{"-h", m_server->socket()} + args);
    }
    QByteArray queued()
    {
        QByteArray out;
        EXPECT_TRUE(run("lpstat", {"-h", m_server->socket(), "-o", "PDF"}, &out));
        return out.trimmed();
    }
    void expectRefused(const char *what, const char *reason)
    {
        const PrintResult result = printLines(printoutLines(annsPlan()), "quillmark-refusal-test");
        EXPECT_FALSE(result.ok);
        for (const char *part : {"PDF", "not printed", what, reason})
            EXPECT_TRUE(result.message.contains(QLatin1String(part)))
                << part << " not in: " << result.message.toStdString();
        EXPECT_EQ(queued(), QByteArray()) << "a job was sent";
    }

    std::unique_ptr<PrivateCups> m_server;
};

// One server for both: the print system keeps the first server it talks to for the process.
TEST_F(PrintRefusals, ARefusingOrStoppedQueueIsReported)
{
    ASSERT_TRUE(admin("cupsreject", {"-r", "Toner is low", "PDF"}));
    expectRefused("does not accept jobs", "Toner is low");
    ASSERT_TRUE(admin("cupsaccept", {"PDF"}));

    ASSERT_TRUE(admin("cupsdisable", {"-r", "Paper jam", "PDF"}));
    expectRefused("stopped", "Paper jam");

    // Both at once: every problem is named, the reason once.
    ASSERT_TRUE(admin("cupsreject", {"PDF"}));
    const PrintResult both = printLines(printoutLines(annsPlan()), "quillmark-refusal-test");
    EXPECT_FALSE(both.ok);
    EXPECT_TRUE(both.message.contains("stopped")) << both.message.toStdString();
    EXPECT_TRUE(both.message.contains("does not accept jobs")) << both.message.toStdString();
    EXPECT_EQ(queued(), QByteArray());
}

#endif

} // namespace
} // namespace quillmark
