/*
 * Pairs the raw bytes of a file with the one string a lookup must give for them, so that the same
 * rows can be put to more than one reader. Rows with zero bytes pass through bytes(), which takes
 * the length from the array type, since a plain literal turned into a QByteArray ends at its first
 * zero. It drops just the terminator, so the little-endian row keeps the zero written after its
 * last colon. A \x escape swallows every hex digit behind it, so a new row must not put a digit or
 * a letter from a to f straight after one.
 */
#pragma once

// engagego.ini files and what key STARTIN of section IMAGESTORM reads as in each, by the rules of
// Windows' own reader (GetPrivateProfileStringA with a buffer of 50). test_ini_reader checks our
// reader against the answers; on Windows, test_ini_windows also checks that Windows gives them.

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace quillmark::test {

using namespace Qt::StringLiterals;

// The rows fill these fields by position, so reordering them means rewriting the table.
struct IniCase {
    const char *name;
    // Undecoded, because the encoding is itself under test: the same a-umlaut is C3 A4 after a
    // UTF-8 mark and the single byte E4 without one.
    QByteArray data;
    // Empty both for a key with no value and for a missing key or section, so the table cannot
    // tell these apart. Byte 0x81 is expected as U+0081 here, whereas fromWindows1252 is tested to
    // give U+FFFD for it.
    QString expected;
};

// A byte string that may hold zero bytes.
template <std::size_t N> QByteArray bytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

// A buffer of 50 holds 49 characters and the ending zero, so a value of 60 loses its last 11 and
// one of 49 stays whole. kIniCases copies this string while it is initialised, so it must stay
// defined above the table.
inline const QString k49 = QString(49, u'x');

// How the game service's key is read out of a file, one case per rule of the Windows reader.
inline const IniCase kIniCases[] = {
    {"found with CRLF", "[IMAGESTORM]\r\nSTARTIN=C:\\Games\\Magestorm\r\n", "C:\\Games\\Magestorm"},
    {"found with LF and no end", "[Other]\nA=1\n[IMAGESTORM]\nSTARTIN=C:\\Magestorm",
     "C:\\Magestorm"},
    {"found with CR only", "[IMAGESTORM]\rSTARTIN=C:\\Magestorm\r", "C:\\Magestorm"},
    {"case of section and key", "[ImageStorm]\nstartin=C:\\Magestorm\n", "C:\\Magestorm"},
    {"blanks around name, key and value",
     "  [IMAGESTORM] \n \t STARTIN \t=  \t C:\\My Games \t\r\n", "C:\\My Games"},
    {"60 characters cut to 49", "[IMAGESTORM]\nSTARTIN=" + QByteArray(60, 'x') + "\n", k49},
    {"49 characters kept", "[IMAGESTORM]\nSTARTIN=" + QByteArray(49, 'x'), k49},
    {"quotes removed", "[IMAGESTORM]\nSTARTIN=\"C:\\My Games\"\n", "C:\\My Games"},
    {"empty value", "[IMAGESTORM]\nSTARTIN=\n", ""},
    {"missing section", "[OTHER]\nSTARTIN=C:\\Magestorm\n", ""},
    {"missing key", "[IMAGESTORM]\nSTARTUP=C:\\Magestorm\n", ""},
    {"key of the next section", "[IMAGESTORM]\nA=1\n[OTHER]\nSTARTIN=C:\\Magestorm\n", ""},
    {"key before any section", "STARTIN=C:\\Magestorm\n[IMAGESTORM]\n", ""},
    {"first key wins", "[IMAGESTORM]\nSTARTIN=C:\\One\nSTARTIN=C:\\Two\n", "C:\\One"},
    {"only the first section of the name", "[IMAGESTORM]\nA=1\n[imagestorm]\nSTARTIN=C:\\Two\n",
     ""},
    {"key without '=' ends the search", "[IMAGESTORM]\nSTARTIN\nSTARTIN=C:\\Two\n", ""},
    {"longer key is another key", "[IMAGESTORM]\nSTARTING=C:\\One\nSTARTIN=C:\\Two\n", "C:\\Two"},
    {"comment line", "[IMAGESTORM]\n;STARTIN=C:\\One\n  ; STARTIN=C:\\Two\nSTARTIN=C:\\Three\n",
     "C:\\Three"},
    {"value ends at a zero byte", bytes("[IMAGESTORM]\nSTARTIN=C:\\Ma\0gestorm\n"), "C:\\Ma"},
    {"zero bytes before the section", bytes("\0\0\0\n[IMAGESTORM]\nSTARTIN=C:\\M\n"), "C:\\M"},
    {"UTF-8 mark", "\xEF\xBB\xBF[IMAGESTORM]\nSTARTIN=C:\\Spiele\\M\xC3\xA4gestorm\n",
     u"C:\\Spiele\\M\u00e4gestorm"_s},
    {"UTF-16 mark",
     bytes("\xFF\xFE[\0I\0M\0A\0G\0E\0S\0T\0O\0R\0M\0]\0\n\0S\0T\0A\0R\0T\0I\0N\0=\0C\0:\0"), "C:"},
    {"Windows code page", "[IMAGESTORM]\nSTARTIN=C:\\Spiele\\M\xE4gestorm\n",
     u"C:\\Spiele\\M\u00e4gestorm"_s},
    {"empty file", "", ""},
    {"no line ends at all", QByteArray(1 << 20, 'a'), ""},
    {"section header without end", "[IMAGESTORM\nSTARTIN=C:\\Magestorm\n", ""},
    {"blanks inside the brackets", "[ IMAGESTORM ]\nSTARTIN=C:\\Magestorm\n", "C:\\Magestorm"},
    {"tab inside the brackets", "[IMAGESTORM\t]\r\nSTARTIN=C:\\Magestorm\r\n", "C:\\Magestorm"},
    {"blanks inside the brackets of the first of two",
     "[ imagestorm ]\nSTARTIN=C:\\One\n[IMAGESTORM]\nSTARTIN=C:\\Two\n", "C:\\One"},
    {"name with a blank inside is another name", "[IMAGE STORM]\nSTARTIN=C:\\Magestorm\n", ""},
    {"text after the brackets", "[IMAGESTORM] ; the game\nSTARTIN=C:\\Magestorm\n",
     "C:\\Magestorm"},
    {"second '=' belongs to the value", "[IMAGESTORM]\nSTARTIN==C:\\M\n", "=C:\\M"},
    {"';' inside a value is kept", "[IMAGESTORM]\nSTARTIN=C:\\M ;old\n", "C:\\M ;old"},
    {"one quote is kept", "[IMAGESTORM]\nSTARTIN=\"C:\\M\n", "\"C:\\M"},
    {"outer quotes only", "[IMAGESTORM]\nSTARTIN=\" C:\\M\" \"x\"\n", " C:\\M\" \"x"},
    {"form feed and ^Z are blanks", "[IMAGESTORM]\nSTARTIN=\fC:\\M\x1a", "C:\\M"},
    {"Windows code page, typographic bytes", "[IMAGESTORM]\nSTARTIN=C:\\\x84Spiele\x93 \x80\n",
     u"C:\\\u201eSpiele\u201c \u20ac"_s},
    {"Windows code page, undefined byte", "[IMAGESTORM]\nSTARTIN=C:\\x\x81y\n", u"C:\\x\u0081y"_s},
    {"UTF-16 big-endian mark",
     bytes("\xFE\xFF\0[\0I\0M\0A\0G\0E\0S\0T\0O\0R\0M\0]\0\n\0S\0T\0A\0R\0T\0I\0N\0=\0C\0:"), "C:"},
};

} // namespace quillmark::test
