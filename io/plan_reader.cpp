#include "io/plan_reader.h"

#include "io/cp1252.h"
#include "io/file_bytes.h"
#include "io/html_text.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace quillmark {
namespace {

PlanRead failed(const QString &message)
{
    PlanRead read;
    read.error = message;
    return read;
}

// The bytes to which Windows-1252 gives no character.
bool isUndefinedInWindows1252(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// The plan in a text, or in the text a web page shows where the text is a page's HTML (saved as
// it stands, or copied as text out of its source).
PlanRead findPlanInText(QStringView text, const QString &source)
{
    const QStringView start = text.trimmed();
    if (start.size() > 1 && start[0] == u'<' && (start[1].isLetter() || start[1] == u'!') &&
        (text.contains(u"</") || text.contains(u"<br", Qt::CaseInsensitive)))
        return findPlan(htmlToText(text), source);
    return findPlan(text, source);
}

} // namespace

PlanRead readPlanText(QByteArrayView bytes, const QString &sourceName)
{
    if (bytes.size() > kMaxPlanBytes)
        return failed(
            QStringLiteral("%1 is larger than 64 KiB: too large for a plan file.").arg(sourceName));
    // The mark of UTF-16 also reads as two letters in Windows-1252, but UTF-16 text of a plan
    // holds NUL bytes, which Windows-1252 text never does.
    if ((bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) && bytes.contains('\0'))
        return failed(QStringLiteral("%1 is saved as UTF-16 (Unicode) text; a plan file is read "
                                     "only as Windows-1252 (ANSI) or UTF-8 text.")
                          .arg(sourceName));
    // The UTF-8 mark counts only when UTF-8 text follows it. The same three bytes are "ï»¿" in
    // Windows-1252, and a name may begin with them; its plan saves and reads back as it was.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") && bytes.sliced(3).isValidUtf8();
    if (marked)
        bytes = bytes.sliced(3);
    bool aboveAscii = false;
    for (const char b : bytes)
        aboveAscii = aboveAscii || static_cast<unsigned char>(b) > 0x7F;
    const bool utf8 = marked || (aboveAscii && bytes.isValidUtf8());

    // A byte that is no character is reported with its line.
    if (!utf8) {
        int number = 1;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (const qsizetype lineEnd = lineEndAt(bytes, i)) {
                ++number;
                i += lineEnd - 1;
            } else if (const auto b = static_cast<unsigned char>(bytes[i]);
                       isUndefinedInWindows1252(b)) {
                PlanRead read = failed(
                    QStringLiteral("%1, line %2: this line holds the byte 0x%3, which is a "
                                   "character neither in Windows-1252 nor in UTF-8; a plan is "
                                   "plain text.")
                        .arg(sourceName, QString::number(number),
                             QString::number(b, 16).toUpper()));
                read.line = number;
                return read;
            }
        }
    }
    // A second mark is a character of the text (QString::fromUtf8 would drop it), as it is when
    // the same text comes from the clipboard.
    QString text;
    if (utf8)
        text = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
                   .decode(bytes);
    else
        text = fromWindows1252(bytes);

    return findPlanInText(text, sourceName);
}

PlanRead readPlanFile(const QString &path, const QString &shownName)
{
    if (path.isEmpty())
        return failed(QStringLiteral("No plan was opened: the file name given is empty."));
    const QString fileName = QFileInfo(path).fileName();
    const QString source = !shownName.isEmpty() ? QDir::toNativeSeparators(shownName)
                           : fileName.isEmpty() ? QDir::toNativeSeparators(path)
                                                : fileName;
    const FileBytes file = readFileBytes(path, kMaxPlanBytes);
    switch (file.fault) {
    case FileBytes::Fault::None:
        return readPlanText(file.bytes, source);
    case FileBytes::Fault::Folder:
        return failed(QStringLiteral("%1 is a folder, not a plan file.").arg(source));
    case FileBytes::Fault::NotPlain:
        // A pipe or a device would be read forever, or wait for a writer.
        return failed(QStringLiteral("%1 is not a plain file, so it holds no plan.").arg(source));
    case FileBytes::Fault::Link:
        return failed(QStringLiteral("%1 is a link to another place, and Quillmark opens plan "
                                     "files only as they are. Open the file it leads to.")
                          .arg(source));
    case FileBytes::Fault::TooLarge:
        return failed(
            QStringLiteral("%1 is larger than 64 KiB: too large for a plan file.").arg(source));
    case FileBytes::Fault::Unreadable:
        break;
    }
    return failed(QStringLiteral("%1 cannot be read (%2).").arg(source, file.reason));
}

PlanRead readPlanFromClipboardText(const QString &text, const QString &html)
{
    const QString source = QLatin1String(kClipboardSource);
    // A page's HTML holds much besides its text; what it shows must still fit into a plan's size.
    if (text.isEmpty() && !html.isEmpty() && html.size() <= kMaxPlanHtmlBytes)
        return readPlanFromClipboardText(htmlToText(html));
    // A UTF-8 plan is at most 64 KiB, and no character takes fewer bytes than one UTF-16 unit.
    if (text.size() > kMaxPlanBytes || text.toUtf8().size() > kMaxPlanBytes)
        return failed(
            QStringLiteral("%1 holds more than 64 KiB of text: too much for a plan.").arg(source));
    QStringView view(text);
    // Text copied out of a UTF-8 file can bring the file's byte-order mark along.
    if (view.startsWith(QChar(0xFEFF)))
        view = view.sliced(1);
    return findPlanInText(view, source);
}

} // namespace quillmark
