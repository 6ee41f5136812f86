/*
 * Converts text to Windows-1252 bytes and back through one table, where a character's index plus
 * 0x80 is its byte. Encoding searches the table by character and decoding indexes it by byte.
 * Outside 0x80 to 0x9F a byte equals its character's code.
 */
#include "io/cp1252.h"

#include <QList>
#include <array>

namespace quillmark {

namespace {

// Bytes 0x80 to 0x9F; 0 where the code page defines no character.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

char byteFor(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // U+201C stands at index 19, so it gives 0x93. A control such as U+0081 matches no entry and
    // ends as 0.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    return 0;
}

} // namespace

QByteArray toWindows1252(QStringView text, bool *lossy)
{
    QByteArray out;
    out.reserve(text.size());
    bool lost = false;
    for (char32_t c : text.toUcs4()) {
        const char b = byteFor(c);
        // Zero means "no such byte" unless the character is itself NUL, which is kept and not
        // counted as lost.
        if (b == 0 && c != 0) {
            out += '?';
            lost = true;
        } else {
            out += b;
        }
    }
    if (lossy)
        *lossy = lost;
    return out;
}

QString fromWindows1252(QByteArrayView bytes)
{
    // Written in place: a plan file of 64 KiB is read on every Open.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u < 0xA0)
            *to++ = QChar(kHigh[u - 0x80] ? kHigh[u - 0x80] : 0xFFFD);
        else
            *to++ = QLatin1Char(b);
    }
    return out;
}

} // namespace quillmark
