#include "plan/history.h"
#include "plan/replay.h"

#include <gtest/gtest.h>

using namespace quillmark;

TEST(History, APlanPutInPlaceUndoesToLevelZero)
{
    const std::vector<int> steps = {1, 2, 2, 4, 3, 3, 3, 1};
    const PlanState replayed = replay(Profession::Arcanist, steps).plan;
    PlanHistory h;
    h.reset(replayed);
    for (int level = int(steps.size()); level > 0; --level) {
        const UndoOutcome out = h.undo();
        EXPECT_TRUE(out.undone);
        EXPECT_EQ(out.slot, steps[std::size_t(level - 1)]);
        PlanState expected = planAtLevel(replayed, level - 1);
        expected.selected = out.slot; // undo selects the list of the step it takes back
        EXPECT_EQ(h.plan(), expected);
    }
    EXPECT_EQ(h.undo().slot, 0);
}
