#pragma once

#include <string_view>
#include <vector>

// The texts of Information > Profession and Information > Stats. A profession is named by the
// caption of the profession label and matched exactly: "Magician", "Cleric", "Mentalist" or
// "Arcanist".
namespace quillmark::info {

// The two boxes about `profession`, first box first; empty for any other name.
std::vector<std::string_view> professionBoxes(std::string_view profession);

// The stats series, in the order the boxes are shown.
std::string_view statsIntro(); // box 1: stats are rolled again at every new level
std::string_view statsList();  // box 2: ten lines, what the game's maker says each stat does
std::string_view statAdvice(std::string_view profession); // box 3; empty for any other name
std::string_view statsCathedral();                        // box 4
std::string_view statsQuestion(); // box 5, asked with Yes, No and Cancel: Yes opens "stats.htm"

} // namespace quillmark::info
