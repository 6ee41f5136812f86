/*
 * Checks that replaying a record of slots rebuilds the plan it came from, and that a record with
 * an impossible step stops there with the reason. Random plans supply the good records, and a copy
 * of each is undone step by step beside planAtLevel. The failing records are written by hand or
 * built from the highest counts of the lists. Steps are numbered from 1, and a failedStep of 0
 * means none failed.
 */
#include "plan/replay.h"
#include "support/plan_builders.h"

#include <gtest/gtest.h>
#include <random>

using namespace quillmark;
using test::planOf;
using test::randomPlan;

namespace {

} // namespace

TEST(Replay, GivesThePlanResearchedByHandAndEveryEarlierLevel)
{
    std::mt19937 rng(20261220);
    for (const ProfessionInfo &p : professions()) {
        for (int round = 0; round < 25; ++round) {
            const PlanState byHand = randomPlan(p.profession, rng, kMaxLevel);
            const ReplayResult r = replay(p.profession, byHand.recorder);
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.plan, byHand);
            EXPECT_EQ(planAtLevel(byHand, byHand.level), byHand);

            // Level n is the plan undone back to n steps, up to which list is selected.
            PlanState undone = byHand;
            // At n = 0 the closing undo meets an empty record and does nothing. Fields are
            // compared singly because undo moves the selection to the list it takes a step from.
            for (int n = byHand.level; n >= 0; --n) {
                PlanState at = planAtLevel(byHand, n);
                EXPECT_EQ(at.recorder, undone.recorder);
                EXPECT_EQ(at.known, undone.known);
                EXPECT_EQ(at.spellgot, undone.spellgot);
                EXPECT_EQ(at.rowColour, undone.rowColour);
                undo(undone);
            }
        }
    }
}

TEST(Replay, StopsAtTheFirstStepThatCannotBeTaken)
{
    struct Case {
        Profession profession;
        std::vector<int> slots;
        int failedStep;
        ResearchOutcome failure;
    };
    const std::vector<Case> cases = {
        {Profession::Magician, {}, 0, ResearchOutcome::Taken},
        {Profession::Magician, {5}, 1, ResearchOutcome::NoPlan},  // no fifth list
        {Profession::Cleric, {5, 0}, 2, ResearchOutcome::NoPlan}, // slot 0
        {Profession::Cleric, {1, 2, 3, 4, 5}, 0, ResearchOutcome::Taken},
        {Profession::None, {1}, 1, ResearchOutcome::NoPlan},
    };
    for (const Case &c : cases) {
        const ReplayResult r = replay(c.profession, c.slots);
        EXPECT_EQ(r.failedStep, c.failedStep);
        EXPECT_EQ(r.failure, c.failure);
        // Only steps before the failed one count: {5, 0} fails at step 2 and leaves level 1.
        EXPECT_EQ(r.plan.level, c.failedStep ? c.failedStep - 1 : int(c.slots.size()));
    }

    // A list researched past its highest count fails at the first step too many; the plan
    // holds the steps before it.
    const SpellList &fire = *spellList(Profession::Magician, 1);
    // Counts start at 1 and grow by 2, so (highestCount - 1) / 2 steps fill the list and one more
    // overfills it.
    const std::vector<int> overfull((fire.highestCount - 1) / 2 + 1, 1);
    const ReplayResult full = replay(Profession::Magician, overfull);
    EXPECT_EQ(full.failedStep, int(overfull.size()));
    EXPECT_EQ(full.failure, ResearchOutcome::ListFull);
    EXPECT_EQ(full.plan.knownCount(1), fire.highestCount);

    // A 32nd step is refused for the level, not the list.
    std::vector<int> steps;
    // Both loops stop at kMaxLevel + 1 entries, and k gives no list more steps than it holds;
    // otherwise ListFull could come before MaxLevel.
    for (int slot = 1; slot <= kSlots && int(steps.size()) <= kMaxLevel; ++slot)
        for (int k = 1; k < spellList(Profession::Cleric, slot)->highestCount &&
                        int(steps.size()) <= kMaxLevel;
             k += 2)
            steps.push_back(slot);
    ASSERT_EQ(int(steps.size()), kMaxLevel + 1);
    const ReplayResult over = replay(Profession::Cleric, steps);
    EXPECT_EQ(over.failedStep, kMaxLevel + 1);
    EXPECT_EQ(over.failure, ResearchOutcome::MaxLevel);
}
