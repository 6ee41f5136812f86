#pragma once

#include <QString>
#include <QStringList>

namespace quillmark {

struct PrintResult {
    bool ok = false;
    QString message; // why nothing was printed, when ok is false
};

// Prints the lines one under another on the default printer, in the printer's default font, as one
// document; a new page starts when a page is full. No headers, no page numbers. Fails with a
// message when there is no default printer, when the printer is stopped or refuses jobs (the plan
// is then not sent at all), or when the printer or the print system reports an error while
// printing; the message names the printer and every problem that was made known.
//
// Qt PrintSupport is loaded on the first call, not at start-up.
PrintResult printLines(const QStringList &lines,
                       const QString &documentName = QStringLiteral("Quillmark"));

// The message for a plan that was not printed on `printer`, for the problems given (each a short
// clause, "the printer is stopped"), in the order given.
inline QString notPrintedMessage(const QString &printer, const QStringList &problems)
{
    return QStringLiteral("The plan was not printed on %1: %2.")
        .arg(printer, problems.join(QStringLiteral("; ")));
}

} // namespace quillmark
