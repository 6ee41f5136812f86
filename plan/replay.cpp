/*
 * Rebuilds plans by running lists of research steps again from a new plan. Each step is tried on a
 * copy, which replaces the result only once research accepts it. An earlier level is rebuilt from
 * the record's first steps, not undone.
 */
#include "plan/replay.h"

#include <algorithm>

namespace quillmark {

ReplayResult replay(Profession profession, std::span<const int> slots)
{
    ReplayResult result;
    newPlan(result.plan, profession);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int slot = slots[i];
        if (!spellList(profession, slot)) {
            result.failedStep = int(i) + 1;
            result.failure = ResearchOutcome::NoPlan;
            return result;
        }
        // Selecting may already change the plan, so a refused step must not touch the result.
        PlanState next = result.plan;
        selectList(next, slot);
        const ResearchOutcome outcome = research(next);
        if (outcome != ResearchOutcome::Taken) {
            result.failedStep = int(i) + 1;
            result.failure = outcome;
            return result;
        }
        result.plan = std::move(next);
    }
    return result;
}

PlanState planAtLevel(const PlanState &plan, int level)
{
    const auto steps = std::span<const int>(plan.recorder)
                           .first(std::size_t(std::clamp(level, 0, int(plan.recorder.size()))));
    return replay(plan.profession, steps).plan;
}

} // namespace quillmark
