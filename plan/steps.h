#pragma once

#include "plan/plan_state.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quillmark {

// The name of the list in `slot` as players say it: its caption without the leading blanks.
// "" where the profession has no such list.
std::string_view listName(Profession profession, int slot);

// Research steps of `list`, from a new plan, until the spell of row `row` is known: 0 for a
// spell a new character knows. The step whose count first reaches the spell's level gains it;
// the protection lists go by their ResistStep table, which comes to the same.
int stepsToReach(const SpellList &list, int row);

// One level of a plan: the list its step went into and what the step gained.
struct StepRow {
    int level = 0;
    int slot = 0;            // 0 where a plan has no step at this level
    std::string_view list;   // listName of the slot
    std::string_view gained; // the step's record: the spells gained, joined by ", ", or ""

    bool operator==(const StepRow &) const = default;
};

// Levels 1 to the plan's level, in order.
std::vector<StepRow> stepRows(const PlanState &plan);

// A spell of the profession and the level at which a plan gains it.
struct SpellLevel {
    int slot = 0;
    int row = 0;
    const Spell *spell = nullptr;
    std::optional<int> level; // 0 when a new character knows it; none when the plan never gains it

    bool operator==(const SpellLevel &) const = default;
};

// Every spell of the plan's profession, list by list and row by row.
std::vector<SpellLevel> spellLevels(const PlanState &plan);

} // namespace quillmark
