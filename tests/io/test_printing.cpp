#include "io/printing.h"
#include "qt_printers.h"

#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(Printing, NoPrinterGivesAMessage)
{
    // Point the print system at a server that is not there, so no printer of this machine counts.
    QTemporaryDir dir;
    qputenv("CUPS_SERVER", dir.filePath("no-cupsd.sock").toLocal8Bit());
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is reachable; this test needs a machine without one";
    const PrintResult result = printLines({"        Magician"});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains("No printer")) << result.message.toStdString();
}

} // namespace
} // namespace quillmark
