#pragma once

#include <string_view>
#include <vector>

namespace quillmark::info {

// The advice boxes for the list in `slot` (1 to 5) of `profession`, in the order they are shown,
// one message box each. The profession must match "Magician", "Mentalist", "Cleric" or
// "Arcanist" exactly; any other name, or a slot without advice, gives an empty result.
std::vector<std::string_view> spellListAdvice(std::string_view profession, int slot);

// The fast-casting box: eight lines joined by single carriage returns.
std::string_view rapidText();

} // namespace quillmark::info
