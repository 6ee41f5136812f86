#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillmark {

// One row of the walls table: from level `from` to level `to`, a character may cast `count`
// walls (an Arcanist: walls or signs).
struct WallsRow {
    int from;
    int to;
    int count;
};

// The rows of the profession named `profession`, by rising level; none for a Mentalist, who casts
// no walls, and for any other name.
std::span<const WallsRow> wallsTable(std::string_view profession);

// The table as the game shows it: one line per row, "5-9 = 2 Walls" ("30 = 7 Walls" for a row of
// one level), joined by single carriage returns; "No Walls/Signs" for a Mentalist; empty for any
// other name.
std::string wallsText(std::string_view profession);

// What the row covering `level` allows, without its range: "1 Wall", "3 Walls/Signs"; "No
// Walls/Signs" for a Mentalist at any level; empty where no row covers the level (level 31) and
// for any other name.
std::string wallsFor(std::string_view profession, int level);

} // namespace quillmark
