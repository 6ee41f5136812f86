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

// One character plan: everything research, undo and list selection read and change. Which spell
// box is on show and what each box holds belong to the window, not to the plan: undo does not
// take them back, so two plans are equal exactly when they plan the same.
struct PlanState {
    Profession profession = Profession::None;
    int level = 0;
    std::array<int, kSlots> known{1, 1, 1, 1, 1}; // odd counts
    int selected = 0;                             // selected slot 1 to 5, 0 when none is
    std::array<std::int16_t, kSlots> listRow{1, 1, 1, 1, 1};
    std::int16_t resistStep = 0; // steps taken in the protection list
    std::array<std::array<RowColour, kRows>, kSlots> rowColour{};

    // The research record: the slot of every step, in level order, and per slot what each of
    // its steps gained (possibly nothing, which is an empty entry).
    std::vector<int> recorder;
    std::array<std::vector<std::string_view>, kSlots> spellgot;

    bool operator==(const PlanState &) const = default;

    int knownCount(int slot) const { return known[slot - 1]; }
    RowColour colour(int box, int row) const { return rowColour[box - 1][row - 1]; }
    // Slot 5 exists only in a Cleric plan.
    bool slotShown(int slot) const;
    // The spell in row `row` of the profession's list in `slot`; nullptr for an empty row or
    // where the profession has no such list.
    const Spell *listSpell(int slot, int row) const;
};

// Number of rows of `list` that count `count` reaches.
int rowsReached(const SpellList &list, int count);

// Selects `slot` as a click on its name does. Returns whether the selection changed, which is when
// the list's option button plays its sound. Showing the list's box is the window's part.
bool selectList(PlanState &plan, int slot);

// Replaces the plan with a new plan of `profession` at level 0, with list 1 selected.
// Returns whether list 1 became selected by it (and so plays the selection sound).
bool newPlan(PlanState &plan, Profession profession);

} // namespace quillmark
