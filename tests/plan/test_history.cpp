#include "plan/edits.h"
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

namespace {

PlanState replayed(Profession p, const std::vector<int> &steps)
{
    ReplayResult r = replay(p, steps);
    EXPECT_TRUE(r.ok());
    return r.plan;
}

} // namespace

TEST(History, AnEditIsOneEntryAmongResearchSteps)
{
    // Research, edit, research; then undo, undo, undo, and redo all of it again.
    PlanHistory h;
    h.newPlan(Profession::Magician);
    for (int slot : {1, 1, 2}) {
        h.select(slot);
        h.research();
    }
    h.select(3); // chosen after the last step: the edit's undo gives this back
    const PlanState beforeEdit = h.plan();
    const EditResult edit = changeStep(h.plan(), 1, 4); // Ice Law at level 1 instead of Fire Law
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Step);
    ASSERT_TRUE(h.commit(edit.plan));
    EXPECT_EQ(h.plan(), edit.plan);
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Edit);
    h.select(3);
    h.research();
    const PlanState top = h.plan();

    // The step researched after the edit comes off by the game's rule, selecting its list.
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Step);
    UndoOutcome out = h.undo();
    EXPECT_TRUE(out.undone);
    EXPECT_EQ(out.slot, 3);
    PlanState expected = edit.plan;
    expected.selected = 3;
    EXPECT_EQ(h.plan(), expected);

    // Then the whole edit: exactly the plan before it, the list chosen then included.
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Edit);
    out = h.undo();
    EXPECT_TRUE(out.undone);
    EXPECT_FALSE(out.selectionChanged);
    EXPECT_EQ(out.slot, 3);
    EXPECT_EQ(h.plan(), beforeEdit);

    // Then the plan's own last step, by the game's rule again.
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Step);
    out = h.undo();
    EXPECT_EQ(out.slot, 2);
    EXPECT_TRUE(out.selectionChanged);
    EXPECT_EQ(h.plan().recorder, (std::vector<int>{1, 1}));

    // Redo: the step, the edit, the step after it.
    EXPECT_EQ(h.nextRedo(), PlanHistory::Change::Step);
    EXPECT_EQ(h.redoSlot(), 2);
    ASSERT_TRUE(h.redo());
    expected = beforeEdit;
    expected.selected = 2;
    EXPECT_EQ(h.plan(), expected);
    EXPECT_EQ(h.nextRedo(), PlanHistory::Change::Edit);
    EXPECT_EQ(h.redoSlot(), 3);
    ASSERT_TRUE(h.redo());
    expected = edit.plan;
    expected.selected = 3;
    EXPECT_EQ(h.plan(), expected);
    EXPECT_EQ(h.nextRedo(), PlanHistory::Change::Step);
    ASSERT_TRUE(h.redo());
    EXPECT_EQ(h.plan(), top);
    EXPECT_EQ(h.nextRedo(), PlanHistory::Change::Nothing);

    // And down again past the redone edit to level 0.
    EXPECT_TRUE(h.undo().undone);
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Edit);
    h.undo();
    expected = beforeEdit;
    expected.selected = 2; // as the redone step before the edit left it
    EXPECT_EQ(h.plan(), expected);
    while (h.undo().undone) {
    }
    EXPECT_EQ(h.plan().level, 0);
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Nothing);
}

TEST(History, EditsAtTheEdgesOfThePlan)
{
    // An edit that takes every step away is undone at level 0; one on a plan put in place
    // comes off before the plan's own steps.
    const PlanState cleric = replayed(Profession::Cleric, {5, 5, 1});
    PlanHistory h;
    h.reset(cleric);
    PlanState none = withSteps(cleric, std::vector<int>{}).plan;
    ASSERT_EQ(none.level, 0);
    ASSERT_TRUE(h.commit(none));
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Edit);
    h.undo();
    EXPECT_EQ(h.plan(), cleric);
    EXPECT_EQ(h.undo().slot, 1); // the plan's own last step
    EXPECT_EQ(h.plan().recorder, (std::vector<int>{5, 5}));

    // The same steps are no edit, whatever list the edited plan has selected.
    PlanState same = h.plan();
    same.selected = 3;
    const PlanState now = h.plan();
    EXPECT_FALSE(h.commit(same));
    EXPECT_EQ(h.plan(), now);
    EXPECT_TRUE(h.canRedo()); // and forgets nothing

    // An edit forgets what could be redone; a new plan or a plan put in place forgets the edits.
    ASSERT_TRUE(h.commit(insertStep(h.plan(), 1, 2).plan));
    EXPECT_FALSE(h.canRedo());
    h.reset(h.plan());
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Step);
    ASSERT_TRUE(h.commit(deleteStep(h.plan(), 1).plan));
    h.newPlan(Profession::Cleric);
    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Nothing);
    EXPECT_FALSE(h.undo().undone);
}

TEST(History, MixedStepsEditsUndoAndRedoFollowOneStack)
{
    // Against a plain stack of whole plans: every step and every edit is one entry; undo of a
    // step selects its list (the game's rule), undo of an edit gives back the plan exactly; redo
    // gives back the plan the undo started from, a step with its own list selected.
    struct Entry {
        PlanState plan; // undo: the plan before the entry; redo: the plan the undo started from
        bool edit;
    };
    std::mt19937 rng(12);
    for (const ProfessionInfo &p : professions()) {
        SCOPED_TRACE(std::string(p.name));
        PlanHistory h;
        h.newPlan(p.profession);
        std::vector<Entry> undoStack;
        std::vector<Entry> redoStack;
        int edits = 0, editUndos = 0;
        for (int i = 0; i < 3000; ++i) {
            const PlanState now = h.plan();
            switch (rng() % 6) {
            case 0: // a step
                if (int slot = openSlot(now, rng); slot && now.level < kMaxLevel) {
                    h.select(slot);
                    const PlanState selected = h.plan();
                    ASSERT_EQ(h.research(), ResearchOutcome::Taken);
                    undoStack.push_back({selected, false});
                    redoStack.clear();
                }
                break;
            case 1: { // an edit of a random kind
                const int level = 1 + int(rng() % unsigned(now.level + 1));
                EditResult e;
                switch (rng() % 4) {
                case 0:
                    e = changeStep(now, level, anySlot(now, rng));
                    break;
                case 1:
                    e = insertStep(now, level, anySlot(now, rng));
                    break;
                case 2:
                    e = deleteStep(now, level);
                    break;
                default:
                    e = moveStepUp(now, level);
                    break;
                }
                if (!e.ok() || e.plan.recorder == now.recorder)
                    break;
                ASSERT_TRUE(h.commit(e.plan));
                undoStack.push_back({now, true});
                redoStack.clear();
                ++edits;
                break;
            }
            case 2:
                h.select(anySlot(now, rng));
                break;
            case 3:
            case 4: { // undo
                if (undoStack.empty()) {
                    EXPECT_EQ(h.nextUndo(), PlanHistory::Change::Nothing);
                    EXPECT_FALSE(h.undo().undone);
                    EXPECT_EQ(h.plan(), now);
                    break;
                }
                const Entry e = undoStack.back();
                undoStack.pop_back();
                ASSERT_EQ(h.nextUndo(),
                          e.edit ? PlanHistory::Change::Edit : PlanHistory::Change::Step);
                EXPECT_TRUE(h.undo().undone);
                PlanState expected = e.plan;
                PlanState redone = now;
                if (!e.edit) {
                    expected.selected = now.recorder.back();
                    redone.selected = now.recorder.back();
                } else {
                    ++editUndos;
                }
                ASSERT_EQ(h.plan(), expected) << "undo " << i;
                redoStack.push_back({redone, e.edit});
                break;
            }
            default: // redo
                if (redoStack.empty()) {
                    EXPECT_FALSE(h.redo());
                    EXPECT_EQ(h.plan(), now);
                    break;
                }
                ASSERT_EQ(h.nextRedo(), redoStack.back().edit ? PlanHistory::Change::Edit
                                                              : PlanHistory::Change::Step);
                ASSERT_TRUE(h.redo());
                ASSERT_EQ(h.plan(), redoStack.back().plan) << "redo " << i;
                // What it brought back is one entry again, of the same kind.
                undoStack.push_back({now, redoStack.back().edit});
                redoStack.pop_back();
                break;
            }
        }
        EXPECT_GT(edits, 100);
        EXPECT_GT(editUndos, 20);
    }
}
