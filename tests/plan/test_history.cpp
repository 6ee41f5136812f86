#include "plan/history.h"
#include "plan/replay.h"

#include <gtest/gtest.h>
#include <random>

using namespace quillmark;

namespace {

// A list of the plan's profession that still takes a step, at random; 0 when none does.
int openSlot(const PlanState &s, std::mt19937 &rng)
{
    std::vector<int> open;
    for (int slot = 1; slot <= professionInfo(s.profession)->listCount; ++slot)
        if (s.knownCount(slot) < spellList(s.profession, slot)->highestCount)
            open.push_back(slot);
    return open.empty() ? 0 : open[rng() % open.size()];
}

int anySlot(const PlanState &s, std::mt19937 &rng)
{
    return 1 + int(rng() % unsigned(professionInfo(s.profession)->listCount));
}

} // namespace

TEST(History, RedoBringsBackEveryUndoneStepExactly)
{
    std::mt19937 rng(8);
    for (const ProfessionInfo &p : professions()) {
        SCOPED_TRACE(std::string(p.name));
        PlanHistory h;
        h.newPlan(p.profession);
        std::vector<PlanState> afterStep{h.plan()}; // the plan as each step left it, by level
        while (h.plan().level < kMaxLevel) {
            h.select(openSlot(h.plan(), rng));
            ASSERT_EQ(h.research(), ResearchOutcome::Taken);
            afterStep.push_back(h.plan());
        }
        EXPECT_FALSE(h.canRedo());

        // All the way back, choosing other lists in between, then all the way forward again.
        while (h.plan().level > 0) {
            const int level = h.plan().level;
            EXPECT_TRUE(h.undo().undone);
            EXPECT_TRUE(h.canRedo());
            EXPECT_EQ(h.redoSlot(), afterStep[level].recorder.back());
            h.select(anySlot(h.plan(), rng));
        }
        EXPECT_EQ(h.undo().slot, 0);
        EXPECT_TRUE(h.canRedo()); // an undo with nothing to take back forgets nothing
        for (int level = 1; level <= kMaxLevel; ++level) {
            ASSERT_TRUE(h.redo());
            EXPECT_EQ(h.plan(), afterStep[level]) << "level " << level;
            h.select(anySlot(h.plan(), rng));
        }
        EXPECT_FALSE(h.canRedo());
        EXPECT_EQ(h.redoSlot(), 0);
        const PlanState top = h.plan();
        EXPECT_FALSE(h.redo());
        EXPECT_EQ(h.plan(), top);

        // Undo and redo in any mix.
        for (int i = 0; i < 200; ++i) {
            if (rng() % 2) {
                h.undo();
            } else if (h.canRedo()) {
                h.redo();
                EXPECT_EQ(h.plan(), afterStep[std::size_t(h.plan().level)]);
            }
        }
    }
}

TEST(History, WhatForgetsTheStepsToRedo)
{
    struct Case {
        const char *action;
        void (*run)(PlanHistory &);
        bool redoLeft;
    } cases[] = {
        {"research step", [](PlanHistory &h) { h.research(); }, false},
        {"new plan", [](PlanHistory &h) { h.newPlan(Profession::Cleric); }, false},
        {"a whole plan put in place", [](PlanHistory &h) { h.reset(h.plan()); }, false},
        {"selection", [](PlanHistory &h) { h.select(3); }, true},
        {"undo", [](PlanHistory &h) { h.undo(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        PlanHistory h;
        h.newPlan(Profession::Magician);
        h.research();
        h.research();
        h.undo();
        ASSERT_TRUE(h.canRedo());
        c.run(h);
        EXPECT_EQ(h.canRedo(), c.redoLeft);
    }

    // A step refused for the list leaves the steps to redo; the same step taken by hand does not.
    std::vector<int> steps(12, 1); // Fire Law full
    steps.push_back(2);
    PlanHistory h;
    h.reset(replay(Profession::Magician, steps).plan);
    h.undo();
    const PlanState undone = h.plan();
    h.select(1);
    EXPECT_EQ(h.research(), ResearchOutcome::ListFull);
    EXPECT_EQ(h.redoSlot(), 2);
    h.select(2);
    EXPECT_EQ(h.research(), ResearchOutcome::Taken);
    EXPECT_FALSE(h.canRedo());
    h.undo();
    EXPECT_EQ(h.plan(), undone);
}

TEST(History, APlanPutInPlaceUndoesToLevelZeroAndRedoesForward)
{
    const std::vector<int> steps = {1, 2, 2, 4, 3, 3, 3, 1};
    const PlanState replayed = replay(Profession::Arcanist, steps).plan;
    PlanHistory h;
    h.reset(replayed);
    EXPECT_FALSE(h.canRedo());
    for (int level = int(steps.size()); level > 0; --level) {
        const UndoOutcome out = h.undo();
        EXPECT_TRUE(out.undone);
        EXPECT_EQ(out.slot, steps[std::size_t(level - 1)]);
        PlanState expected = planAtLevel(replayed, level - 1);
        expected.selected = out.slot; // undo selects the list of the step it takes back
        EXPECT_EQ(h.plan(), expected);
    }
    EXPECT_EQ(h.undo().slot, 0);
    while (h.redo()) {
    }
    EXPECT_EQ(h.plan(), replayed);
}
