/*
 * Forwards a print request directly on Windows, and elsewhere through a function pointer looked up
 * by name in the printing module.
 */
#include "io/printing.h"

#include "io/print_output.h"

#ifndef _WIN32
#include "io/module_loader.h"
#endif

namespace quillmark {

PrintResult printLines(const QStringList &lines, const QString &documentName)
{
#ifdef _WIN32
    return printLinesNow(lines, documentName);
#else
    // Static, so a successful lookup serves later calls too; a failed one leaves it null and is
    // tried again next time.
    static PrintLinesFunction print = nullptr;
    static QString error;
    if (!print)
        print = reinterpret_cast<PrintLinesFunction>(
            resolveModuleSymbol(QStringLiteral("quillmark_print_output"), kPrintLines, &error));
    if (!print)
        return {false, QStringLiteral("The plan was not printed: Quillmark's printing support "
                                      "could not be loaded (%1).")
                           .arg(error)};
    PrintResult result;
    print(lines, documentName, &result);
    return result;
#endif
}

} // namespace quillmark
