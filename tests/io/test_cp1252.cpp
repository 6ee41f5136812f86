/*
 * Checks the two Windows-1252 conversions against each other byte by byte, then the encoder alone
 * against pairs written by hand.
 */
#include "io/cp1252.h"

#include <gtest/gtest.h>

using namespace quillmark;

TEST(Windows1252, EveryDefinedByteRoundTripsAndTheRestAreMarked)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        const QString text = fromWindows1252(one);
        // Must stop the test on failure, as text[0] is read below.
        ASSERT_EQ(text.size(), 1);
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (undefined) {
            EXPECT_EQ(text[0], QChar(0xFFFD)) << b;
            continue;
        }
        // Starts as true, so the check below also proves that the encoder clears the flag.
        bool lossy = true;
        EXPECT_EQ(toWindows1252(text, &lossy), one) << b;
        EXPECT_FALSE(lossy);
    }
}

TEST(Windows1252, TypographicCharactersAndWhatCannotBeKept)
{
    struct Case {
        QString text;
        QByteArray bytes;
        bool lossy;
    };
    const Case cases[] = {
        {QStringLiteral("Ann"), "Ann", false},
        {QString::fromUtf8("\u20AC \u0152 \u2019 \u201C\u201D \u2014 \u00E9"),
         "\x80 \x8C \x92 \x93\x94 \x97 \xE9", false},
        {QString::fromUtf8("\u0416ack"), "?ack", true},   // Cyrillic
        {QString::fromUtf8("a\U0001F600b"), "a?b", true}, // one '?' for a surrogate pair
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the answer, so a flag left untouched fails in either
        // direction.
        bool lossy = !c.lossy;
        EXPECT_EQ(toWindows1252(c.text, &lossy), c.bytes) << c.text.toStdString();
        EXPECT_EQ(lossy, c.lossy) << c.text.toStdString();
    }
}
