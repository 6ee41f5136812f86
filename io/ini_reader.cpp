#include "io/ini_reader.h"

#include "io/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace quillmark {
namespace {

// Windows also treats ^Z (the old DOS end-of-file mark) as a blank.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimmedName(const QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && (name[begin] == u' ' || name[begin] == u'\t'))
        ++begin;
    while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t'))
        --end;
    return name.sliced(begin, end - begin);
}

// The game service writes its file in the Windows code page; a file edited on Linux is more
// likely UTF-8. Valid UTF-8 is taken as such, anything else byte for byte in Windows-1252, whose
// five undefined bytes Windows reads as the control characters of the same number.
QString decode(QByteArrayView bytes, bool knownUtf8)
{
    if (knownUtf8)
        return QString::fromUtf8(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text = fromWindows1252(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ReplacementCharacter)
            text[i] = QLatin1Char(bytes[i]);
    }
    return text;
}

// Cuts to what a buffer of bufferSize characters holds, its last place being the terminating
// zero; a surrogate pair is never split.
QString cutToBuffer(QString text, int bufferSize)
{
    const qsizetype room = bufferSize - 1;
    if (text.size() > room) {
        qsizetype keep = room;
        if (keep > 0 && text[keep - 1].isHighSurrogate())
            --keep;
        text.truncate(keep);
    }
    return text;
}

QString defaultResult(const QString &defaultValue, int bufferSize)
{
    qsizetype end = defaultValue.size();
    while (end > 0 && defaultValue[end - 1] == u' ')
        --end;
    return cutToBuffer(defaultValue.first(end), bufferSize);
}

class Parser {
public:
    Parser(bool knownUtf8, const QString &section, const QString &key)
        : m_knownUtf8(knownUtf8)
        , m_section(trimmedName(section))
        , m_key(trimmedName(key))
    {
    }

    bool sameName(QByteArrayView raw, const QString &wanted) const
    {
        // Each character takes one to three bytes; skipping longer names early keeps a huge
        // line of junk from being decoded at all.
        if (raw.size() < wanted.size() || raw.size() > 3 * wanted.size())
            return false;
        return decode(raw, m_knownUtf8).compare(wanted, Qt::CaseInsensitive) == 0;
    }

    // The raw value of the key, or nothing when the key is missing or has no '='.
    std::optional<QByteArrayView> find(QByteArrayView data) const
    {
        if (m_section.isEmpty() || m_key.isEmpty())
            return std::nullopt;
        bool inSection = false;
        bool sectionSeen = false;
        qsizetype pos = 0;
        while (pos < data.size()) {
            qsizetype end = pos;
            while (end < data.size() && data[end] != '\n' && data[end] != '\r')
                ++end;
            const QByteArrayView line = trimmed(data.sliced(pos, end - pos));
            pos = end + 1;

            if (line.isEmpty() || line.front() == ';')
                continue;
            if (line.front() == '[') {
                const qsizetype close = line.lastIndexOf(']');
                if (close > 0) {
                    // Windows looks only in the first section of the name; a repeated section
                    // is never searched.
                    if (inSection)
                        return std::nullopt;
                    // Blanks inside the brackets do not count either: "[ IMAGESTORM ]".
                    inSection =
                        !sectionSeen && sameName(trimmed(line.sliced(1, close - 1)), m_section);
                    sectionSeen = sectionSeen || inSection;
                    continue;
                }
            }
            if (!inSection)
                continue;
            const qsizetype equals = line.indexOf('=');
            const QByteArrayView name = trimmed(equals < 0 ? line : line.first(equals));
            if (!sameName(name, m_key))
                continue;
            if (equals < 0)
                return std::nullopt;
            return trimmed(line.sliced(equals + 1));
        }
        return std::nullopt;
    }

    QString value(QByteArrayView raw, int bufferSize) const
    {
        // The value is a C string: it ends at a zero byte.
        const qsizetype zero = raw.indexOf('\0');
        if (zero >= 0)
            raw = raw.first(zero);
        if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') &&
            raw.back() == raw.front())
            raw = raw.sliced(1, raw.size() - 2);
        return cutToBuffer(decode(raw, m_knownUtf8), bufferSize);
    }

private:
    bool m_knownUtf8;
    QString m_section;
    QString m_key;
};

} // namespace

QString parseIniString(QByteArrayView data, const QString &section, const QString &key,
                       const QString &defaultValue, int bufferSize)
{
    if (bufferSize < 1)
        return {};

    bool knownUtf8 = false;
    QByteArray converted;
    if (data.startsWith("\xEF\xBB\xBF")) {
        data = data.sliced(3);
        knownUtf8 = true;
    } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        // Windows also reads UTF-16 files; they are turned into UTF-8 so that one parser
        // serves every form.
        QStringDecoder utf16(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                         : QStringDecoder::Utf16BE);
        converted = QString(utf16(data.sliced(2))).toUtf8();
        data = converted;
        knownUtf8 = true;
    }

    const Parser parser(knownUtf8, section, key);
    if (const auto raw = parser.find(data))
        return parser.value(*raw, bufferSize);
    return defaultResult(defaultValue, bufferSize);
}

QString readIniFile(const QString &file, const QString &section, const QString &key,
                    const QString &defaultValue, int bufferSize)
{
    // Only a regular file: opening a FIFO or a device would block or never end.
    QFile input(file);
    if (!QFileInfo(file).isFile() || !input.open(QIODevice::ReadOnly))
        return parseIniString({}, section, key, defaultValue, bufferSize);
    const QByteArray data = input.read(kIniReadLimit);
    return parseIniString(data, section, key, defaultValue, bufferSize);
}

#ifdef _WIN32

QString readIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue, int bufferSize)
{
    if (bufferSize < 1)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize), '\0');
    const DWORD length =
        GetPrivateProfileStringA(section.toLocal8Bit().constData(), key.toLocal8Bit().constData(),
                                 defaultValue.toLocal8Bit().constData(), buffer.data(),
                                 static_cast<DWORD>(bufferSize), file.toLocal8Bit().constData());
    return QString::fromLocal8Bit(buffer.data(), qMin<qsizetype>(length, bufferSize - 1));
}

#else

QString readIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue, int bufferSize)
{
    return readIniFile(file, section, key, defaultValue, bufferSize);
}

#endif

} // namespace quillmark
