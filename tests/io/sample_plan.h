#pragma once

#include "plan/plan_state.h"

namespace quillmark {

// A Magician plan with research on slots 1, 1 and 4, as the record holds it.
inline PlanState annsPlan()
{
    PlanState plan;
    plan.profession = Profession::Magician;
    plan.level = 3;
    plan.recorder = {1, 1, 4};
    plan.spellgot[0] = {"Fire Arrow 1", "Fire Arrow 2"};
    plan.spellgot[3] = {"Ice Dart 2"};
    return plan;
}

} // namespace quillmark
