#pragma once

#include <array>
#include <span>
#include <string_view>

namespace quillmark {

enum class Profession { None, Magician, Cleric, Mentalist, Arcanist };

inline constexpr int kSlots = 5; // list slots 1 to 5; slot 5 is the Cleric's only
inline constexpr int kRows = 13; // rows 1 to 13 of every spell box
inline constexpr int kMaxLevel = 31;

struct Spell {
    std::string_view name;
    int level; // the character level the game requires
};

// One spell list of one profession, shown in the spell box of its slot.
struct SpellList {
    std::string_view caption;      // the name label's caption, with its two leading blanks
    std::span<const Spell> spells; // row 1 first; rows after the last spell are empty
    int highestCount;              // the first odd count that reaches the last spell
    bool protection;               // researched through ResistStep
    // What each research step of the list records, first step first. These are the game's
    // texts as players know them, which in places differ from the row captions.
    std::span<const std::string_view> entries;
};

struct ProfessionInfo {
    Profession profession;
    std::string_view name;                       // "Magician", "Cleric", "Mentalist", "Arcanist"
    int listCount;                               // 4, or 5 for the Cleric
    std::array<const SpellList *, kSlots> lists; // slot 1 first; nullptr where there is no list
};

// The four professions in menu order (F1 to F4).
std::span<const ProfessionInfo> professions();

const ProfessionInfo *professionInfo(Profession profession);
std::string_view professionName(Profession profession); // "" for Profession::None

// The list in `slot` (1 to 5) of `profession`; nullptr where there is none.
const SpellList *spellList(Profession profession, int slot);

// Spell of row `row` (1 to 13) of a list; nullptr for an empty row or a row beyond the list.
const Spell *spellAt(const SpellList &list, int row);

} // namespace quillmark
