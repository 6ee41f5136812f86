#pragma once

// Plans for tests, built through the rules: a given list of steps, or a random one.

#include "plan/replay.h"

#include <gtest/gtest.h>
#include <random>
#include <span>
#include <vector>

namespace quillmark::test {

// The plan that researching `steps` in order gives; every step must be one the rules take.
inline PlanState planOf(Profession profession, std::span<const int> steps)
{
    const ReplayResult r = replay(profession, steps);
    EXPECT_TRUE(r.ok()) << "step " << r.failedStep << " cannot be taken";
    return r.plan;
}
inline PlanState planOf(Profession profession, std::initializer_list<int> steps)
{
    return planOf(profession, std::span<const int>(steps.begin(), steps.size()));
}

// A random plan of up to `steps` steps researched by hand, each into a list chosen among those
// that still take a step. With `lastListsFirst` the last such list is taken every time, so that
// the protection lists and the Cleric's fifth list fill up too.
inline PlanState randomPlan(Profession profession, std::mt19937 &rng, int steps,
                            bool lastListsFirst = false)
{
    PlanState s;
    newPlan(s, profession);
    const int lists = professionInfo(profession)->listCount;
    for (int i = 0; i < steps && s.level < kMaxLevel; ++i) {
        std::vector<int> open;
        for (int slot = 1; slot <= lists; ++slot)
            if (s.knownCount(slot) < spellList(profession, slot)->highestCount)
                open.push_back(slot);
        if (open.empty())
            break;
        selectList(s,
                   lastListsFirst
                       ? open.back()
                       : open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(rng)]);
        EXPECT_EQ(research(s), ResearchOutcome::Taken);
    }
    return s;
}

} // namespace quillmark::test
