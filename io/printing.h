#pragma once

#include <QString>
#include <QStringList>

namespace quillmark {

struct PrintResult {
    bool ok = false;
    QString message; // why nothing (or not everything) was printed, when ok is false
};

// Prints the lines one under another on the default printer, in the printer's default font, as one
// document; a new page starts when a page is full. No headers, no page numbers. Fails with a
// message when there is no default printer or the printer reports an error.
PrintResult printLines(const QStringList &lines,
                       const QString &documentName = QStringLiteral("Quillmark"));

} // namespace quillmark
