#pragma once

#include "io/printing.h"

namespace quillmark {

// What prints through Qt PrintSupport. Elsewhere than on Windows it lives in the module
// quillmark_print_output, so that Qt PrintSupport and the print system's libraries are loaded
// only when the player prints; on Windows it is part of the program.
PrintResult printLinesNow(const QStringList &lines, const QString &documentName);

// The module's one entry point, printLinesNow under a name that can be looked up.
using PrintLinesFunction = void (*)(const QStringList &lines, const QString &documentName,
                                    PrintResult *result);
inline constexpr const char *kPrintLines = "quillmark_print_lines";

} // namespace quillmark
