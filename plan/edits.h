#pragma once

#include "plan/plan_state.h"

#include <optional>
#include <span>
#include <string>

namespace quillmark {

// Why an edit of a plan's steps was refused.
struct EditRefusal {
    enum class Reason {
        ListFull,     // the step of `level` goes into list `slot`, which is full by then
        PastMaxLevel, // the plan would have a step at `level` 32
        NoStep,       // the plan has no step at `level` to change, delete or move past
        NoList,       // the plan's profession has no list `slot`, or no profession is chosen
    };
    int level = 0;
    int slot = 0;
    Reason reason = Reason::ListFull;

    bool operator==(const EditRefusal &) const = default;
};

// A changed plan, replayed through the research rules from a new plan of its profession, or the
// plan as it was when the edit is refused.
struct EditResult {
    PlanState plan;
    std::optional<EditRefusal> refusal;

    bool ok() const { return !refusal; }
};

// Levels count from 1; the step of level n is entry n of the plan's recorder. Every step after
// the edited one is kept and researched again, so what it gains is worked out anew.

// The step of `level` goes into list `slot` instead.
EditResult changeStep(const PlanState &plan, int level, int slot);
// A step into list `slot` at `level` (1 to the plan's level + 1); later steps move one level up.
EditResult insertStep(const PlanState &plan, int level, int slot);
// The step of `level` goes; later steps move one level down.
EditResult deleteStep(const PlanState &plan, int level);
// The steps of `level` and `level` - 1 change places.
EditResult moveStepUp(const PlanState &plan, int level);
// The steps of `level` and `level` + 1 change places.
EditResult moveStepDown(const PlanState &plan, int level);
// The plan researched anew with `slots` as its steps.
EditResult withSteps(const PlanState &plan, std::span<const int> slots);

// The refusal as the player reads it, for example
// Level 9 cannot research "Fire Law": the list is full by then.
std::string refusalText(Profession profession, const EditRefusal &refusal);

} // namespace quillmark
