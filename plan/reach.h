#pragma once

#include "plan/edits.h"

#include <compare>
#include <span>
#include <string>
#include <vector>

namespace quillmark {

// A spell of the plan's profession: row `row` of the list in `slot`.
struct SpellRef {
    int slot = 0;
    int row = 0;

    auto operator<=>(const SpellRef &) const = default;
};

// A ticked spell that the planned steps gain, and the level at which they gain it.
struct ReachGain {
    SpellRef spell;
    int level = 0;

    bool operator==(const ReachGain &) const = default;
};

// What one list costs: the further steps it needs for the ticked spells in it.
struct ReachCost {
    int slot = 0;
    int steps = 0;
    std::vector<SpellRef> spells; // the ticked spells its last step gains, which set the cost

    bool operator==(const ReachCost &) const = default;
};

// The fewest further research steps that gain every ticked spell.
struct ReachPlan {
    bool ticked = false;    // any spell was ticked at all
    int fromLevel = 0;      // the plan's level: the steps come after it
    std::vector<int> steps; // the slots to research, in the chosen order
    int reachLevel = 0;     // the level by which the plan, with the steps, holds every ticked spell
    std::vector<ReachGain> gains; // the ticked spells the steps gain, in level order
    std::vector<ReachCost> costs; // every list that needs steps, the most steps first

    bool operator==(const ReachPlan &) const = default;
};

// The steps of each list are independent of the others, so the fewest steps are, for every list
// holding a ticked spell the plan does not yet know, the steps from its count to the highest of
// them. They are ordered so that the ticked spells come as early as they can (the least total of
// their levels): the run of steps that gains the most ticked spells per step goes first, which
// is the cheapest list first when every list holds one ticked spell. Spells the plan already
// knows cost nothing; refs that name no spell of the profession are left out.
ReachPlan planReach(const PlanState &plan, std::span<const SpellRef> ticked);

// Whether the ticked spells fit by level `byLevel` (1 to 31), as the dialog says it:
// "All ticked spells by level 17: 14 levels to spare." or, when they do not,
// "These need 36 levels, 5 more than level 31 allows." followed by the costliest spells: the
// last ticked spell of every list that needs steps, the list needing the most steps first.
std::string reachVerdict(Profession profession, const ReachPlan &reach, int byLevel);

// The order the steps go in, level by level run, for the dialog to show.
std::string reachOrderText(Profession profession, const ReachPlan &reach);

// The plan with the steps appended, or refused with the plan unchanged (past level 31).
EditResult applyReach(const PlanState &plan, const ReachPlan &reach);

} // namespace quillmark
