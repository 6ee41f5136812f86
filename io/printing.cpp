#include "io/printing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace quillmark {

PrintResult printLines(const QStringList &lines, const QString &documentName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return {false, QStringLiteral("No printer is installed, so the plan cannot be printed. "
                                      "Install a printer and make it the default printer, then "
                                      "try again.")};

    auto failed = [&](const QString &what) {
        return PrintResult{false, QStringLiteral("The plan could not be printed on %1: %2.")
                                      .arg(info.printerName(), what)};
    };

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        return failed(QStringLiteral("the printer could not start the document"));

    // QTextDocument::print would add page numbers; drawing the lines ourselves keeps the printout
    // to exactly the plan's lines.
    const QFontMetricsF metrics(painter.font(), &printer);
    const qreal pageHeight = painter.viewport().height();
    const qreal step = metrics.lineSpacing();
    qreal top = 0;
    for (const QString &line : lines) {
        if (top > 0 && top + step > pageHeight) {
            if (!printer.newPage()) {
                painter.end();
                return failed(QStringLiteral("the printer could not start a new page"));
            }
            top = 0;
        }
        painter.drawText(QPointF(0, top + metrics.ascent()), line);
        top += step;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return failed(QStringLiteral("the printer reported an error"));
    return {true, {}};
}

} // namespace quillmark
