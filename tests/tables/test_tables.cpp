/*
 * Checks the experience texts and the wall tables against written-out values. The experience lines
 * are tested twice: chosen levels by their exact text, then levels 1 to 30 by arithmetic, with the
 * numbers parsed back out of the text so that neighbouring levels can be compared.
 */
#include "tables/experience.h"
#include "tables/walls.h"

#include <gtest/gtest.h>
#include <string>

using namespace quillmark;

namespace {

// Reads the number that opens a line, dropping commas and stopping at the first space: "170,000
// Exp" gives 170000. A line that doesn't start with a digit makes std::stol throw.
long figure(const std::string &line)
{
    std::string digits;
    for (char c : line) {
        if (c == ' ')
            break;
        if (c != ',')
            digits += c;
    }
    return std::stol(digits);
}

} // namespace

TEST(Experience, LinesOfChosenLevels)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(experienceLines(1), (Lines{"0 Exp", "500 Exp to lvl", "500 for level 2"}));
    EXPECT_EQ(experienceLines(9),
              (Lines{"170,000 Exp", "60,000 Exp to lvl", "230,000 for level 10"}));
    EXPECT_EQ(experienceLines(17),
              (Lines{"930,000 Exp", "140,000 Exp to lvl", "1,070,000 for level 18"}));
    EXPECT_EQ(experienceLines(30),
              (Lines{"3,530,000 Exp", "270,000 Exp to lvl", "3,800,000 for level 31"}));
    // Level 31 is the last with a text and has no next level, so only its total remains.
    EXPECT_EQ(experienceLines(31), (Lines{"3,800,000 Exp"}));
    EXPECT_TRUE(experienceLines(0).empty());
    EXPECT_TRUE(experienceLines(32).empty());
    EXPECT_TRUE(experienceLines(-1).empty());
}

TEST(Experience, TableAddsUpFromLevelToLevel)
{
    // Each level's total plus what it still needs is the next level's total, and the steps grow
    // by 10,000 a level from level 5 on.
    for (int level = 1; level <= 30; ++level) {
        const auto lines = experienceLines(level);
        // Has to stop the test on a mismatch, since the checks below index all three lines.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(figure(lines[0]) + figure(lines[1]), figure(lines[2])) << level;
        EXPECT_EQ(figure(experienceLines(level + 1)[0]), figure(lines[2])) << level;
        // The text after the last space is the next level's number, "10" in "230,000 for level
        // 10".
        EXPECT_EQ(lines[2].substr(lines[2].rfind(' ') + 1), std::to_string(level + 1));
        if (level >= 5) {
            // At level 9 this is 20000 + 10000 * 4 = 60000, matching "60,000 Exp to lvl".
            EXPECT_EQ(figure(lines[1]), 20000 + 10000 * (level - 5)) << level;
        }
    }
}

// The text shown by Information > Walls and Ruins, made from the table's rows.
TEST(Walls, EachProfessionsTable)
{
    // Rows of a table are joined by a lone CR with none at the end, and a name that is no
    // profession expects an empty text.
    const struct {
        const char *profession;
        const char *text;
    } cases[] = {
        {"Magician", "1-4 = 1 Wall\r5-9 = 2 Walls\r10-14 = 3 Walls\r15-19 = 4 Walls\r"
                     "20-24 = 5 Walls\r25-29 = 6 Walls\r30 = 7 Walls"},
        {"Cleric", "1-4 = 2 Walls\r5-9 = 3 Walls\r10-14 = 4 Walls\r15-19 = 5 Walls\r"
                   "20-24 = 6 Walls\r25-29 = 7 Walls\r30 = 8 Walls"},
        {"Arcanist", "1-4 = 2 Walls/Signs\r5-9 = 3 Walls/Signs\r10-14 = 4 Walls/Signs\r"
                     "15-19 = 5 Walls/Signs\r20-24 = 6 Walls/Signs\r25-29 = 7 Walls/Signs\r"
                     "30 = 8 Walls/Signs"},
        {"Mentalist", "No Walls/Signs"},
        {"Profession", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wallsText(c.profession), c.text) << c.profession;
}
