/*
 * Answers how many walls a profession may cast, as rows, as a whole table in text or for one
 * level. Both text functions read the rows of wallsTable and word the count through allowed, so a
 * changed row reaches both.
 */
#include "tables/walls.h"

namespace quillmark {
namespace {

// Ranges rise without gaps or overlap: wallsFor returns the first row that fits, and wallsText
// prints them in this order.
constexpr WallsRow kMagician[] = {{1, 4, 1},   {5, 9, 2},   {10, 14, 3}, {15, 19, 4},
                                  {20, 24, 5}, {25, 29, 6}, {30, 30, 7}};
// The Cleric and the Arcanist alike.
constexpr WallsRow kClericArcanist[] = {{1, 4, 2},   {5, 9, 3},   {10, 14, 4}, {15, 19, 5},
                                        {20, 24, 6}, {25, 29, 7}, {30, 30, 8}};
constexpr std::string_view kNoWalls = "No Walls/Signs";

std::string allowed(std::string_view profession, int count)
{
    std::string text = std::to_string(count);
    if (profession == "Arcanist")
        text += " Walls/Signs";
    else
        text += count == 1 ? " Wall" : " Walls";
    return text;
}

} // namespace

std::span<const WallsRow> wallsTable(std::string_view profession)
{
    if (profession == "Magician")
        return kMagician;
    if (profession == "Cleric" || profession == "Arcanist")
        return kClericArcanist;
    return {};
}

std::string wallsText(std::string_view profession)
{
    // A Mentalist gets no rows from wallsTable, just like an unknown name, so this test is what
    // tells them apart.
    if (profession == "Mentalist")
        return std::string(kNoWalls);
    std::string text;
    for (const WallsRow &row : wallsTable(profession)) {
        // Added before each row but the first, so the text ends without a carriage return.
        if (!text.empty())
            text += '\r';
        text += std::to_string(row.from);
        if (row.to != row.from)
            text += '-' + std::to_string(row.to);
        text += " = " + allowed(profession, row.count);
    }
    return text;
}

std::string wallsFor(std::string_view profession, int level)
{
    if (profession == "Mentalist")
        return std::string(kNoWalls);
    for (const WallsRow &row : wallsTable(profession))
        if (level >= row.from && level <= row.to)
            return allowed(profession, row.count);
    return {};
}

} // namespace quillmark
