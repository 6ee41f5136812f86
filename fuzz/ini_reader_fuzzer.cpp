// The INI reader on arbitrary file contents. The input also chooses the buffer size, section, key
// and default, so that lookups hit, miss and cut. Besides crashes, hangs and sanitizer reports it
// stops on a broken rule:
// - the value never holds more than bufferSize - 1 characters, and a buffer below 1 gives "";
// - a file without any section gives the default (trailing blanks removed, cut);
// - the first section of a name and its first key win: the same file behind a section of our
//   own gives our value.
//
// Input: [buffer size + 16] [length, section] [length, key] [length, default] file bytes...
// (lengths modulo 16; names are Latin-1).

#include "io/ini_reader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using quillmark::parseIniString;

namespace {

[[noreturn]] void fail(const char *rule, const QString &got, const QString &expected = {})
{
    std::fprintf(stderr, "broken rule: %s\n  got      \"%s\"\n  expected \"%s\"\n", rule,
                 got.toUtf8().constData(), expected.toUtf8().constData());
    std::abort();
}

QString takeName(const std::uint8_t *&data, std::size_t &size)
{
    if (size == 0)
        return {};
    const std::size_t length = std::min<std::size_t>(data[0] % 16, size - 1);
    const QString name =
        QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(length));
    data += length + 1;
    size -= length + 1;
    return name;
}

bool isPlain(const QString &text)
{
    for (QChar c : text)
        if (!(c.unicode() < 128 && c.isLetterOrNumber()))
            return false;
    return true;
}

QString cut(const QString &text, int bufferSize) { return text.left(std::max(0, bufferSize - 1)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // -16 to 239: below 1, the game's 50, and cuts inside every line.
    const int bufferSize = int(data[0]) - 16;
    ++data;
    --size;
    const QString section = takeName(data, size);
    const QString key = takeName(data, size);
    const QString fallback = takeName(data, size);
    const QByteArrayView file(data, qsizetype(size));

    const QString value = parseIniString(file, section, key, fallback, bufferSize);
    if (value.size() > std::max(0, bufferSize - 1))
        fail("the value fits the buffer", value);

    if (!file.contains('[')) {
        QString expected = fallback;
        while (expected.endsWith(QLatin1Char(' ')))
            expected.chop(1);
        if (value != cut(expected, bufferSize))
            fail("a file without sections gives the default", value, cut(expected, bufferSize));
    }

    if (!section.isEmpty() && !key.isEmpty() && isPlain(section) && isPlain(key) &&
        isPlain(fallback)) {
        const QByteArray ours = "[" + section.toLatin1() + "]\n" + key.toLatin1() + "=" +
                                fallback.toLatin1() + "\n" + file.toByteArray();
        const QString first =
            parseIniString(ours, section, key, QStringLiteral("missing"), bufferSize);
        if (first != cut(fallback, bufferSize))
            fail("the first section and key win", first, cut(fallback, bufferSize));
    }
    return 0;
}
