// Qt PrintSupport and the print system's libraries are loaded when the player first prints, not
// with the program.

#include "io/printing.h"
#include "qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillmark {
namespace {

#ifdef __linux__

bool loaded(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(PrintOnDemand, PrintSupportComesWithTheFirstPrint)
{
    ASSERT_FALSE(loaded("libQt6PrintSupport")) << "linked into the program";
    // A server that is not there: no printer, and no machine's printer either.
    QTemporaryDir dir;
    qputenv("CUPS_SERVER", dir.filePath("no-cupsd.sock").toLocal8Bit());
    const PrintResult result = printLines({QStringLiteral("        Magician")});
    qunsetenv("CUPS_SERVER");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains("No printer")) << result.message.toStdString();
    EXPECT_TRUE(loaded("libQt6PrintSupport"));
    EXPECT_TRUE(loaded("quillmark_print_output"));
}

#elif defined(_WIN32)

TEST(PrintOnDemand, PrintSupportComesWithTheFirstPrint)
{
    GTEST_SKIP() << "Windows has no print module: printing is part of the program there, and Qt "
                    "PrintSupport comes with it";
}

#endif

} // namespace
} // namespace quillmark
