/*
 * Looks up ready-written text for the experience box by level. Levels 1 to 30 each take one table
 * row, level 31 a single fixed line, and other levels give an empty vector. Nothing is computed
 * from the figures; the one part added at run time is the number of the next level.
 */
#include "tables/experience.h"

#include <array>
#include <string_view>

namespace quillmark {
namespace {

// Rows repeat figures of their neighbours, so a changed total must be edited wherever it shows:
// 5,000 stands as next in the second row and as total in the third, and the toLevel text of both
// depends on it (500 + 4,500 = 5,000).
struct ExpRow {
    // The text in next ends in a blank because the level number is appended to it.
    std::string_view total, toLevel, next;
};

// The game's figures, written as the game's players read them.
constexpr std::array<ExpRow, 30> kTable{{
    {"0 Exp", "500 Exp to lvl", "500 for level "},
    {"500 Exp", "4,500 Exp to lvl", "5,000 for level "},
    {"5,000 Exp", "10,000 Exp to lvl", "15,000 for level "},
    {"15,000 Exp", "15,000 Exp to lvl", "30,000 for level "},
    {"30,000 Exp", "20,000 Exp to lvl", "50,000 for level "},
    {"50,000 Exp", "30,000 Exp to lvl", "80,000 for level "},
    {"80,000 Exp", "40,000 Exp to lvl", "120,000 for level "},
    {"120,000 Exp", "50,000 Exp to lvl", "170,000 for level "},
    {"170,000 Exp", "60,000 Exp to lvl", "230,000 for level "},
    {"230,000 Exp", "70,000 Exp to lvl", "300,000 for level "},
    {"300,000 Exp", "80,000 Exp to lvl", "380,000 for level "},
    {"380,000 Exp", "90,000 Exp to lvl", "470,000 for level "},
    {"470,000 Exp", "100,000 Exp to lvl", "570,000 for level "},
    {"570,000 Exp", "110,000 Exp to lvl", "680,000 for level "},
    {"680,000 Exp", "120,000 Exp to lvl", "800,000 for level "},
    {"800,000 Exp", "130,000 Exp to lvl", "930,000 for level "},
    {"930,000 Exp", "140,000 Exp to lvl", "1,070,000 for level "},
    {"1,070,000 Exp", "150,000 Exp to lvl", "1,220,000 for level "},
    {"1,220,000 Exp", "160,000 Exp to lvl", "1,380,000 for level "},
    {"1,380,000 Exp", "170,000 Exp to lvl", "1,550,000 for level "},
    {"1,550,000 Exp", "180,000 Exp to lvl", "1,730,000 for level "},
    {"1,730,000 Exp", "190,000 Exp to lvl", "1,920,000 for level "},
    {"1,920,000 Exp", "200,000 Exp to lvl", "2,120,000 for level "},
    {"2,120,000 Exp", "210,000 Exp to lvl", "2,330,000 for level "},
    {"2,330,000 Exp", "220,000 Exp to lvl", "2,550,000 for level "},
    {"2,550,000 Exp", "230,000 Exp to lvl", "2,780,000 for level "},
    {"2,780,000 Exp", "240,000 Exp to lvl", "3,020,000 for level "},
    {"3,020,000 Exp", "250,000 Exp to lvl", "3,270,000 for level "},
    {"3,270,000 Exp", "260,000 Exp to lvl", "3,530,000 for level "},
    {"3,530,000 Exp", "270,000 Exp to lvl", "3,800,000 for level "},
}};

// At the highest level there is no next level to name: the one line is the level's own total.
constexpr std::string_view kTopLevelLine = "3,800,000 Exp";

} // namespace

std::vector<std::string> experienceLines(int level)
{
    // The size plus 1 is 31, tested first because the range check below would return nothing for
    // it.
    if (level == int(kTable.size()) + 1)
        return {std::string(kTopLevelLine)};
    if (level < 1 || level > int(kTable.size()))
        return {};
    // Level 2 reads index 1 and gives "500 Exp", "4,500 Exp to lvl" and "5,000 for level 3".
    const ExpRow &row = kTable[level - 1];
    return {std::string(row.total), std::string(row.toLevel),
            std::string(row.next) + std::to_string(level + 1)};
}

} // namespace quillmark
