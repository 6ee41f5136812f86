#include "io/html_text.h"

#include <array>

namespace quillmark {
namespace {

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool isAsciiAlnum(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Tags that end a line where they stand, open or closed.
bool endsLine(QStringView tag)
{
    static constexpr std::array<QStringView, 27> kBlocks = {
        u"br",      u"p",      u"div",    u"tr",    u"li",    u"h1",         u"h2",
        u"h3",      u"h4",     u"h5",     u"h6",    u"pre",   u"table",      u"ul",
        u"ol",      u"dl",     u"dt",     u"dd",    u"hr",    u"blockquote", u"section",
        u"article", u"header", u"footer", u"tbody", u"thead", u"caption"};
    for (QStringView block : kBlocks)
        if (tag.compare(block, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct Entity {
    QStringView name;
    char16_t character;
};

// The named entities a browser's copy of a plan may hold; any other stays as it is written.
constexpr std::array<Entity, 20> kEntities = {{
    {u"nbsp", 0x00A0},   {u"amp", u'&'},      {u"lt", u'<'},       {u"gt", u'>'},
    {u"quot", u'"'},     {u"apos", u'\''},    {u"ndash", 0x2013},  {u"mdash", 0x2014},
    {u"hellip", 0x2026}, {u"eacute", 0x00E9}, {u"egrave", 0x00E8}, {u"auml", 0x00E4},
    {u"ouml", 0x00F6},   {u"uuml", 0x00FC},   {u"Auml", 0x00C4},   {u"Ouml", 0x00D6},
    {u"Uuml", 0x00DC},   {u"szlig", 0x00DF},  {u"euml", 0x00EB},   {u"copy", 0x00A9},
}};

// The entity at the start of `text` (which begins with '&'): its characters and its length, or a
// length of 0 when it is none.
qsizetype entityAt(QStringView text, QString &out)
{
    // The longest entity written here is "&#x10FFFF;" or "&hellip;": ten characters.
    const qsizetype semicolon = text.left(12).indexOf(u';');
    if (semicolon < 2)
        return 0;
    const QStringView body = text.sliced(1, semicolon - 1);
    if (body.startsWith(u'#')) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // A NUL or a half of a character pair written as a number is no character.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        const char32_t character = code;
        out += QString::fromUcs4(&character, 1);
        return semicolon + 1;
    }
    for (const Entity &entity : kEntities)
        if (body == entity.name) {
            out += QChar(entity.character);
            return semicolon + 1;
        }
    return 0;
}

} // namespace

QString htmlToText(QStringView html)
{
    QString out;
    out.reserve(html.size());
    // Where the next '>' and the next "-->" lie, found once and kept: looked for again at every
    // '<', a text of many '<' and no '>' would be searched to its end once per '<'.
    qsizetype nextClose = -2;
    qsizetype nextCommentEnd = -2;
    int pre = 0;
    bool spaced = false; // a blank of the source is pending
    const qsizetype size = html.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = html[i];
        if (c == u'<') {
            if (html.sliced(i).startsWith(u"<!--")) {
                if (nextCommentEnd != -1 && nextCommentEnd < i + 4)
                    nextCommentEnd = html.indexOf(u"-->", i + 4);
                i = nextCommentEnd < 0 ? size : nextCommentEnd + 3;
                continue;
            }
            const bool tagStart = i + 1 < size && (html[i + 1].isLetter() || html[i + 1] == u'/' ||
                                                   html[i + 1] == u'!' || html[i + 1] == u'?');
            if (tagStart && nextClose != -1 && nextClose < i)
                nextClose = html.indexOf(u'>', i);
            if (tagStart && nextClose >= 0) {
                const QStringView tag = html.sliced(i + 1, nextClose - i - 1);
                const bool closing = tag.startsWith(u'/');
                qsizetype nameEnd = closing ? 1 : 0;
                while (nameEnd < tag.size() && isAsciiAlnum(tag[nameEnd]))
                    ++nameEnd;
                const QStringView name = tag.sliced(closing ? 1 : 0, nameEnd - (closing ? 1 : 0));
                i = nextClose + 1;
                const bool hidden =
                    !closing && (name.compare(u"script", Qt::CaseInsensitive) == 0 ||
                                 name.compare(u"style", Qt::CaseInsensitive) == 0 ||
                                 name.compare(u"head", Qt::CaseInsensitive) == 0);
                if (hidden) {
                    // What these hold is no text: everything up to their closing tag goes.
                    const qsizetype end = html.indexOf(QStringLiteral("</") + name.toString(), i,
                                                       Qt::CaseInsensitive);
                    i = end < 0 ? size : end;
                    continue;
                }
                if (name.compare(u"pre", Qt::CaseInsensitive) == 0)
                    pre = closing ? std::max(0, pre - 1) : pre + 1;
                if (name.compare(u"td", Qt::CaseInsensitive) == 0 ||
                    name.compare(u"th", Qt::CaseInsensitive) == 0) {
                    if (!closing)
                        out += QStringLiteral(" | ");
                    spaced = false;
                } else if (endsLine(name)) {
                    out += u'\n';
                    spaced = false;
                }
                continue;
            }
        }
        if (pre == 0 && isSpace(c)) {
            spaced = true;
            ++i;
            continue;
        }
        if (spaced && !out.isEmpty() && !out.endsWith(u'\n'))
            out += u' ';
        spaced = false;
        if (c == u'&') {
            const qsizetype length = entityAt(html.sliced(i), out);
            if (length > 0) {
                i += length;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace quillmark
