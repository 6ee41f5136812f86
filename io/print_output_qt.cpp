// Printing through Qt PrintSupport, and what the print system says about the printer before and
// after. Elsewhere than on Windows this is the module quillmark_print_output (io/print_output.h).

#include "io/print_output.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <iterator>
#include <optional>

#ifdef QUILLMARK_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace quillmark {
namespace {

#ifdef QUILLMARK_HAVE_CUPS

// What CUPS knows of the queue: whether it is stopped or refuses jobs, and the reason its
// administrator gave. Qt tells neither: it hands the job over and ignores the answer.
// Nothing when CUPS does not answer for the queue; then Qt's own state is all there is.
std::optional<QStringList> cupsProblems(const QString &printer)
{
    // "name/instance": the queue is the name.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", queue.constData()) != HTTP_URI_STATUS_OK)
        return std::nullopt;
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const kWanted[] = {"printer-state", "printer-state-message",
                                          "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(kWanted)), nullptr, kWanted);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return std::nullopt;
    if (ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(response);
        return std::nullopt;
    }
    ipp_attribute_t *state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t *accepting =
        ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t *message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
    const QString reason =
        message ? QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed() : QString();
    QStringList problems;
    if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        problems << QStringLiteral("the printer is stopped");
    if (accepting && !ippGetBoolean(accepting, 0))
        problems << QStringLiteral("the printer does not accept jobs");
    if (!problems.isEmpty() && !reason.isEmpty())
        problems.last() += QStringLiteral(" (\"%1\")").arg(reason);
    ippDelete(response);
    return problems;
}

// CUPS's answer to the last request of this thread: the job that Qt handed over when the painter
// ended. Qt does not look at it.
QString cupsJobProblem()
{
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    QString text = QString::fromUtf8(cupsLastErrorString()).trimmed();
    if (text.isEmpty())
        text = QString::fromLatin1(ippErrorString(status));
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("the print system refused the job (%1)").arg(text);
}

#endif

QStringList problemsBefore(const QPrinterInfo &info)
{
#ifdef QUILLMARK_HAVE_CUPS
    if (const std::optional<QStringList> cups = cupsProblems(info.printerName()))
        return *cups;
#endif
    switch (info.state()) {
    case QPrinter::Error:
        return {QStringLiteral("the printer reports an error")};
    case QPrinter::Aborted:
        return {QStringLiteral("the printer cancelled its jobs")};
    default:
        return {};
    }
}

} // namespace

PrintResult printLinesNow(const QStringList &lines, const QString &documentName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return {false, QStringLiteral("No printer is installed, so the plan cannot be printed. "
                                      "Install a printer and make it the default printer, then "
                                      "try again.")};

    // A stopped queue would keep the job until someone starts it again, a refusing one drops it:
    // either way nothing is sent, and the player is told.
    if (const QStringList before = problemsBefore(info); !before.isEmpty())
        return {false, notPrintedMessage(info.printerName(), before)};

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        return {false, notPrintedMessage(info.printerName(),
                                         {QStringLiteral("the printer could not start the "
                                                         "document")})};

    // QTextDocument::print would add page numbers; drawing the lines ourselves keeps the printout
    // to exactly the plan's lines.
    QStringList after;
    const QFontMetricsF metrics(painter.font(), &printer);
    const qreal pageHeight = painter.viewport().height();
    const qreal step = metrics.lineSpacing();
    qreal top = 0;
    for (const QString &line : lines) {
        if (top > 0 && top + step > pageHeight) {
            if (!printer.newPage()) {
                after << QStringLiteral("the printer could not start a new page");
                break;
            }
            top = 0;
        }
        painter.drawText(QPointF(0, top + metrics.ascent()), line);
        top += step;
    }
    // Ending the painter hands the job to the print system.
    if (!painter.end())
        after << QStringLiteral("the printer could not finish the document");
    if (printer.printerState() == QPrinter::Error)
        after << QStringLiteral("the printer reported an error");
    else if (printer.printerState() == QPrinter::Aborted)
        after << QStringLiteral("the job was cancelled");
#ifdef QUILLMARK_HAVE_CUPS
    if (const QString refused = cupsJobProblem(); !refused.isEmpty())
        after << refused;
#endif
    if (!after.isEmpty())
        return {false, notPrintedMessage(info.printerName(), after)};
    return {true, {}};
}

} // namespace quillmark

#ifndef _WIN32
extern "C" Q_DECL_EXPORT void quillmark_print_lines(const QStringList &lines,
                                                    const QString &documentName,
                                                    quillmark::PrintResult *result)
{
    *result = quillmark::printLinesNow(lines, documentName);
}
#endif
