#include "sample_plans.h"

#include "plan/research.h"

namespace quillmark::bench {

PlanState samplePlan(Profession profession, int level, int firstSlot)
{
    PlanState plan;
    newPlan(plan, profession);
    const int lists = professionInfo(profession)->listCount;
    int slot = firstSlot;
    // Every profession's lists together take more than 31 steps, so this always ends.
    while (plan.level < level) {
        selectList(plan, slot);
        research(plan);
        slot = slot % lists + 1;
    }
    selectList(plan, 1);
    return plan;
}

} // namespace quillmark::bench
