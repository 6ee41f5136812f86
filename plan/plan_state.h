#pragma once

#include "plan/catalogue.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmark {

// The colour a spell row is drawn in. Dark red is for list names only, so it is not here.
enum class RowColour : std::uint8_t {
    Gray,       // out of reach
    WindowText, // known
    Green,      // the next research of the list reaches it
};

// The colour of a row requiring `level` in a list whose known count is `count`.
constexpr RowColour rowColourFor(int level, int count)
{
    if (level <= count)
        return RowColour::WindowText;
    if (level <= count + 2)
        return RowColour::Green;
    return RowColour::Gray;
}

// Which list's rows a spell box currently holds. A box keeps the rows of whatever list was last
// written into it, possibly another profession's, until its slot is chosen again.
struct BoxContent {
    Profession profession = Profession::None; // None: the rows still hold their first texts
    int slot = 0;
    bool operator==(const BoxContent &) const = default;
};

// One character plan: everything research, undo and list selection read and change.
struct PlanState {
    Profession profession = Profession::None;
    int level = 0;
    std::array<int, kSlots> known{1, 1, 1, 1, 1}; // odd counts
    int selected = 0;                             // selected slot 1 to 5, 0 when none is
    std::array<std::int16_t, kSlots> listRow{1, 1, 1, 1, 1};
    std::int16_t resistStep = 0; // steps taken in the protection list
    std::array<std::array<RowColour, kRows>, kSlots> rowColour{};
    std::array<BoxContent, kSlots> boxContent{};
    int shownBox = 1;       // the spell box at the display position
    bool box3Row13 = false; // only the 13-row Arcane Signs list shows row 13 of box 3

    // The research record: the slot of every step, in level order, and per slot what each of
    // its steps gained (possibly nothing, which is an empty entry).
    std::vector<int> recorder;
    std::array<std::vector<std::string_view>, kSlots> spellgot;

    bool operator==(const PlanState &) const = default;

    int knownCount(int slot) const { return known[slot - 1]; }
    RowColour colour(int box, int row) const { return rowColour[box - 1][row - 1]; }
    // Slot 5 exists only in a Cleric plan.
    bool slotShown(int slot) const;
    // The spell in row `row` of box `box` as the box shows it; nullptr for an empty row.
    const Spell *boxRow(int box, int row) const;
};

// Number of rows of `list` that count `count` reaches.
int rowsReached(const SpellList &list, int count);

// Shows the list of `profession` in `slot` in its box (box n for slot n) at the display position
// and hides the other boxes. Changes no colour, count or selection.
void showList(PlanState &plan, Profession profession, int slot);

// Selects `slot` as a click on its name does and shows its list for the plan's profession.
// Returns whether the selection changed, which is when the list's option button plays its sound.
bool selectList(PlanState &plan, int slot);

// Replaces the plan with a new plan of `profession` at level 0, with list 1 selected.
// Returns whether list 1 became selected by it (and so plays the selection sound).
bool newPlan(PlanState &plan, Profession profession);

} // namespace quillmark
