#pragma once

#include "plan/research.h"

#include <span>

namespace quillmark {

// What replaying a list of research steps came to. `plan` holds the steps before `failedStep`
// when a step could not be taken.
struct ReplayResult {
    PlanState plan;
    int failedStep = 0; // 1-based index of the first step that could not be taken; 0 when all were
    ResearchOutcome failure = ResearchOutcome::Taken; // why that step was refused

    bool ok() const { return failedStep == 0; }
};

// Builds the plan that researching `slots` in order, from a new plan of `profession`, gives:
// each step selects its list as a click on the list's name does, then researches it.
ReplayResult replay(Profession profession, std::span<const int> slots);

// The plan as it stood at level `level` (0 to the plan's level): its first `level` steps replayed.
PlanState planAtLevel(const PlanState &plan, int level);

} // namespace quillmark
