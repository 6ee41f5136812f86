#pragma once

#include "plan/plan_state.h"

namespace quillmark::bench {

// A plan as a player builds it: new, then `level` research steps spread over the lists in turn
// (a full list is passed over), then list 1 selected. Built step by step rather than copied, so
// the record's vectors have the spare room they have in the program. The turns start at list
// `firstSlot`: a plan that starts at 2 researches another list than one that starts at 1 at every
// level.
PlanState samplePlan(Profession profession, int level, int firstSlot = 1);

} // namespace quillmark::bench
