#pragma once

#include "plan/steps.h"

namespace quillmark {

// One level of two plans side by side.
struct LevelPair {
    int level = 0;
    StepRow first, second; // slot 0 in a plan that has no step at this level
    bool differs = false;  // the list or what the step gained is not the same
};

// One spell of the profession in two plans of it.
struct SpellPair {
    int slot = 0;
    int row = 0;
    const Spell *spell = nullptr;
    std::optional<int> first, second; // as spellLevels gives them
    std::optional<int> difference;    // second - first when both plans gain the spell
};

struct PlanComparison {
    bool sameProfession = false;
    std::vector<LevelPair> levels; // levels 1 to the higher of the two plans' levels
    // Empty for plans of two professions. Otherwise every spell of the profession: first those
    // that only one plan gains, then those both gain, the largest difference first, then those
    // neither gains; list and row order within each.
    std::vector<SpellPair> spells;
};

PlanComparison comparePlans(const PlanState &first, const PlanState &second);

} // namespace quillmark
