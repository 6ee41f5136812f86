#pragma once

#include <string_view>

namespace quillmark {

// How many walls (for an Arcanist: walls or signs) a character of the profession named
// `profession` may cast, by level range: lines joined by single carriage returns. Empty for any
// other name.
std::string_view wallsText(std::string_view profession);

} // namespace quillmark
