/*
 * Checks the spell advice boxes of each profession and list slot against a table of expected
 * lengths, and two texts against their wording. kBoxes drives both the length test and the box
 * count test, so a box added to or removed from the advice needs its row changed here too. The
 * remaining tests cover names that must find nothing and the line structure of the rapid text.
 */
#include "info/spell_advice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

using quillmark::info::rapidText;
using quillmark::info::spellListAdvice;

namespace {

// One row stands for one box, so the rows with the same profession and slot also give the number
// of boxes expected there.
struct AdviceBox {
    std::string_view profession;
    int slot;
    std::size_t box; // 1-based, in the order the boxes are shown
    std::size_t length;
};

// Every box of every list, with the length its text was written to.
constexpr AdviceBox kBoxes[] = {
    {"Magician", 1, 1, 573},   {"Magician", 2, 1, 919},  {"Magician", 2, 2, 185},
    {"Magician", 3, 1, 864},   {"Magician", 3, 2, 993},  {"Magician", 3, 3, 1008},
    {"Magician", 3, 4, 729},   {"Magician", 4, 1, 974},  {"Magician", 4, 2, 491},
    {"Mentalist", 1, 1, 947},  {"Mentalist", 2, 1, 996}, {"Mentalist", 2, 2, 358},
    {"Mentalist", 3, 1, 1006}, {"Mentalist", 3, 2, 381}, {"Mentalist", 4, 1, 984},
    {"Mentalist", 4, 2, 525},  {"Cleric", 1, 1, 169},    {"Cleric", 2, 1, 541},
    {"Cleric", 3, 1, 559},     {"Cleric", 4, 1, 684},    {"Cleric", 5, 1, 691},
    {"Arcanist", 1, 1, 966},   {"Arcanist", 1, 2, 121},  {"Arcanist", 2, 1, 408},
    {"Arcanist", 3, 1, 755},   {"Arcanist", 4, 1, 231},
};

constexpr std::size_t kMessageBoxLimit = 1024;

// The cast matters where char is signed: a byte from 0x80 up would be negative there and pass the
// comparison. Control characters such as "\r" are accepted.
bool isPlainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

TEST(SpellAdvice, EveryBoxIsNearItsLengthAndFitsOneMessageBox)
{
    // Holds views, not copies, so the texts must outlive the list returned for each row.
    std::set<std::string_view> seen;
    for (const AdviceBox &expected : kBoxes) {
        SCOPED_TRACE(std::string(expected.profession) + " slot " + std::to_string(expected.slot) +
                     " box " + std::to_string(expected.box));
        const auto boxes = spellListAdvice(expected.profession, expected.slot);
        // box counts from 1, so this makes box - 1 a valid index.
        ASSERT_LE(expected.box, boxes.size());
        const std::string_view text = boxes[expected.box - 1];

        // Converting before subtracting keeps a text shorter than expected from wrapping around as
        // unsigned. A length of 573 accepts 516 to 630.
        const double drift =
            (double(text.size()) - double(expected.length)) / double(expected.length);
        EXPECT_LE(std::abs(drift), 0.10) << "length " << text.size();
        EXPECT_LE(text.size(), kMessageBoxLimit);
        EXPECT_EQ(text.find('\n'), std::string_view::npos);
        EXPECT_TRUE(isPlainAscii(text));
        EXPECT_TRUE(seen.insert(text).second) << "same text in two boxes";
    }
}

TEST(SpellAdvice, EachProfessionAndSlotHasItsNumberOfBoxes)
{
    for (std::string_view profession : {"Magician", "Mentalist", "Cleric", "Arcanist"}) {
        // Slots 0 and 6 have no rows, and slot 5 has one for the Cleric alone, so the expected
        // count elsewhere is 0. Magician slot 3 expects 4.
        for (int slot = 0; slot <= 6; ++slot) {
            const auto expected =
                std::count_if(std::begin(kBoxes), std::end(kBoxes), [&](const AdviceBox &box) {
                    return box.profession == profession && box.slot == slot;
                });
            EXPECT_EQ(spellListAdvice(profession, slot).size(), std::size_t(expected))
                << profession << " slot " << slot;
        }
    }
}

TEST(SpellAdvice, OnlyTheExactProfessionNamesHaveAdvice)
{
    for (std::string_view name :
         {"", "magician", "MAGICIAN", "Magician ", "  Cleric", "Mage", "Priest"}) {
        for (int slot = 1; slot <= 5; ++slot)
            EXPECT_TRUE(spellListAdvice(name, slot).empty()) << '"' << name << "\" slot " << slot;
    }
}

TEST(SpellAdvice, VoidLawClosingBoxIsVerbatim)
{
    const auto boxes = spellListAdvice("Arcanist", 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "So without those bombs your teens are going to be slow and very hard.  "
                        "Uttervoid takes 4 picks to get!  But its worth it.");
}

TEST(SpellAdvice, RapidTextIsEightLinesSplitByCarriageReturns)
{
    const std::string_view text = rapidText();
    // The opening's 277 characters and the closing's 169 add up to 446.
    EXPECT_EQ(text.size(), 446u);
    EXPECT_EQ(text.find('\n'), std::string_view::npos);
    EXPECT_TRUE(isPlainAscii(text));

    const std::string_view opening =
        "For most spells it takes 5 levels before you can rapid then fast.\r"
        "Lets use icebolt 3 as an example.  You can get icebolt 3 at level 9, so heres a list of "
        "how "
        "fast it will be at each level:\r"
        "Level 9: Very Slow\r"
        "Level 10: Slow\r"
        "Level 11: Medium Pace\r"
        "Level 12: Fast\r"
        "Level 13+: Rapid\r";
    ASSERT_TRUE(text.starts_with(opening));
    // The opening holds seven "\r", so a closing part without one is the eighth line.
    const std::string_view closing = text.substr(opening.size());
    EXPECT_EQ(closing.size(), 169u);
    EXPECT_EQ(closing.find('\r'), std::string_view::npos);
}
