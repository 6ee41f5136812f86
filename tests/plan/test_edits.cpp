/*
 * Checks the plan edits by comparing them with a second way of getting the same plan: the steps
 * are edited as a plain vector of list slots, then researched one at a time from a new plan.
 * researchByHand is that reference, and apply turns an Edit value into the matching edit call. The
 * first test walks a table of chosen cases, the second draws random plans and edits, and the third
 * checks the wording of refusals. Levels count from 1, so the step at level n sits at index n - 1
 * of a step vector. A refused edit must name a level, a slot and a reason, and hand back the plan
 * it was given.
 */
#include "plan/edits.h"
#include "plan/research.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace quillmark;

namespace {

// The plan a player gets by clicking each list's name and researching it, from a new plan.
// Returns false as soon as a step is refused.
bool researchByHand(Profession p, const std::vector<int> &slots, PlanState &s)
{
    // Whatever the caller's plan held is dropped first, so the result depends on the profession
    // and the slots alone.
    s = PlanState{};
    newPlan(s, p);
    for (int slot : slots) {
        // A slot the profession has no list for counts as a refusal here, before anything is
        // selected.
        if (!spellList(p, slot))
            return false;
        selectList(s, slot);
        // Nothing is rolled back on a refusal: s is then no finished plan, and callers use it only
        // after a true result.
        if (research(s) != ResearchOutcome::Taken)
            return false;
    }
    return true;
}

// For step lists that are known to fit. A refusal is reported with EXPECT_TRUE because the ASSERT
// macros cannot be used in a function that returns a value, so the test goes on with the
// unfinished plan.
PlanState byHand(Profession p, const std::vector<int> &slots)
{
    PlanState s;
    EXPECT_TRUE(researchByHand(p, slots, s));
    return s;
}

// The random test casts a number from 0 to 4 to this type, so the values must stay five in a row
// from 0; a new kind of edit needs that range widened and a case in both switches.
enum class Edit { Change, Insert, Delete, Up, Down };

// Delete, Up and Down take no slot, so the value passed for them has no effect.
EditResult apply(const PlanState &plan, Edit edit, int level, int slot)
{
    switch (edit) {
    case Edit::Change:
        return changeStep(plan, level, slot);
    case Edit::Insert:
        return insertStep(plan, level, slot);
    case Edit::Delete:
        return deleteStep(plan, level);
    case Edit::Up:
        return moveStepUp(plan, level);
    case Edit::Down:
        return moveStepDown(plan, level);
    }
    // Reached only by a value outside the enum, since the five cases above all return.
    return {};
}

using R = EditRefusal::Reason;

// Every list of the Cleric to its highest count: 1 + 7 + 11 + 10 = 29 steps, then 2 of list 5.
std::vector<int> clericOf31()
{
    // Half of a list's highestCount is the number of steps that fills it, so list 2 adds seven
    // entries. The two steps of list 5 then bring 29 up to 31, the highest level.
    std::vector<int> slots;
    for (int slot = 1; slot <= 4; ++slot)
        slots.insert(slots.end(),
                     std::size_t(spellList(Profession::Cleric, slot)->highestCount / 2), slot);
    slots.insert(slots.end(), 2, 5);
    return slots;
}

} // namespace

TEST(Edits, GiveThePlanResearchedByHandOrRefuseAndKeepIt)
{
    using P = Profession;
    const std::vector<int> fire12(12, 1);
    std::vector<int> fire12Earth = fire12;
    fire12Earth.push_back(2);
    std::vector<int> fire12EarthIce = fire12Earth;
    // 14 steps with Fire Law full at 12. Deleting level 1 leaves eleven Fire Law steps, then Earth
    // Law and Ice Law, one level earlier than before.
    fire12EarthIce.push_back(4);
    // Eleven Fire Law steps, Earth Law, the twelfth Fire Law step, Ice Law.
    std::vector<int> fireEarthFireIce(11, 1);
    // The last three steps sit at levels 12, 13 and 14. A Fire Law step inserted at level 1 moves
    // them to 13, 14 and 15 and makes the first twelve steps Fire Law, so the old step of level 13
    // is refused at level 14.
    fireEarthFireIce.insert(fireEarthFireIce.end(), {2, 1, 4});
    const std::vector<int> cleric31 = clericOf31();
    // One step short of the highest level, so an insert at level 31 still fits and must give
    // cleric31.
    const std::vector<int> cleric30(cleric31.begin(), cleric31.end() - 1);

    // A set refusal decides which outcome is meant. An empty expected list does not: deleting the
    // only step is taken and leaves no steps.
    struct Case {
        const char *what;
        Profession profession;
        std::vector<int> steps;
        Edit edit;
        int level, slot;
        std::vector<int> expected;          // the steps researched by hand, when taken
        std::optional<EditRefusal> refusal; // otherwise
    };
    // The level in a refusal depends on its reason. For a full list it is where research stops:
    // {2, 1, 3} with level 1 changed to list 1 becomes {1, 1, 3}, and the untouched step at level
    // 2 is refused. Past the end it is 32, even for an insert at level 1, since the last step is
    // the one pushed out. For a move without a neighbour it is the level the step would go to: 0
    // above the first, 3 below the second of two.
    const std::vector<Case> cases = {
        {"change the first step", P::Magician, {1, 1, 4, 2}, Edit::Change, 1, 3, {3, 1, 4, 2}, {}},
        {"change a middle step", P::Magician, {1, 1, 4, 2}, Edit::Change, 2, 3, {1, 3, 4, 2}, {}},
        {"change the last step", P::Cleric, {5, 1, 2}, Edit::Change, 3, 5, {5, 1, 5}, {}},
        {"change to the same list", P::Mentalist, {2, 3}, Edit::Change, 1, 2, {2, 3}, {}},
        {"insert before the first",
         P::Magician,
         {1, 1, 4, 2},
         Edit::Insert,
         1,
         4,
         {4, 1, 1, 4, 2},
         {}},
        {"insert in the middle", P::Arcanist, {1, 2, 3}, Edit::Insert, 3, 4, {1, 2, 4, 3}, {}},
        {"insert after the last", P::Arcanist, {1, 2, 3}, Edit::Insert, 4, 1, {1, 2, 3, 1}, {}},
        {"insert into an empty plan", P::Cleric, {}, Edit::Insert, 1, 5, {5}, {}},
        {"delete the first", P::Magician, {1, 1, 4, 2}, Edit::Delete, 1, 0, {1, 4, 2}, {}},
        {"delete the last", P::Magician, {1, 1, 4, 2}, Edit::Delete, 4, 0, {1, 1, 4}, {}},
        {"delete the only step", P::Mentalist, {4}, Edit::Delete, 1, 0, {}, {}},
        {"move up", P::Magician, {1, 1, 4, 2}, Edit::Up, 3, 0, {1, 4, 1, 2}, {}},
        {"move the last up", P::Magician, {1, 1, 4, 2}, Edit::Up, 4, 0, {1, 1, 2, 4}, {}},
        {"move down", P::Arcanist, {4, 4, 3, 1}, Edit::Down, 2, 0, {4, 3, 4, 1}, {}},
        {"move the first down", P::Arcanist, {4, 4, 3, 1}, Edit::Down, 1, 0, {4, 4, 3, 1}, {}},
        // A full list: the step that then cannot be researched is named, even a later one.
        {"Lifegiving twice", P::Cleric, {1, 2}, Edit::Change, 2, 1, {}, {{2, 1, R::ListFull}}},
        {"a later step meets a full list",
         P::Cleric,
         {2, 1, 3},
         Edit::Change,
         1,
         1,
         {},
         {{2, 1, R::ListFull}}},
        {"a thirteenth Fire Law step",
         P::Magician,
         fire12Earth,
         Edit::Change,
         13,
         1,
         {},
         {{13, 1, R::ListFull}}},
        {"Fire Law full after an insert",
         P::Magician,
         fireEarthFireIce,
         Edit::Insert,
         1,
         1,
         {},
         {{14, 1, R::ListFull}}},
        {"insert at level 31", P::Cleric, cleric30, Edit::Insert, 31, 5, cleric31, {}},
        {"insert into 31 steps",
         P::Cleric,
         cleric31,
         Edit::Insert,
         1,
         5,
         {},
         {{32, 5, R::PastMaxLevel}}},
        {"insert after 31 steps",
         P::Cleric,
         cleric31,
         Edit::Insert,
         32,
         5,
         {},
         {{32, 5, R::PastMaxLevel}}},
        {"delete from a full list",
         P::Magician,
         fire12EarthIce,
         Edit::Delete,
         1,
         0,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4},
         {}},
        // Edits that do not fit the plan.
        {"change level 0", P::Magician, {1, 2}, Edit::Change, 0, 1, {}, {{0, 1, R::NoStep}}},
        {"change past the end", P::Magician, {1, 2}, Edit::Change, 3, 1, {}, {{3, 1, R::NoStep}}},
        {"insert past the end", P::Magician, {1, 2}, Edit::Insert, 4, 1, {}, {{4, 1, R::NoStep}}},
        {"delete in an empty plan", P::Magician, {}, Edit::Delete, 1, 0, {}, {{1, 0, R::NoStep}}},
        {"move the first up", P::Magician, {1, 2}, Edit::Up, 1, 0, {}, {{0, 0, R::NoStep}}},
        {"move the last down", P::Magician, {1, 2}, Edit::Down, 2, 0, {}, {{3, 0, R::NoStep}}},
        {"no fifth list", P::Magician, {1, 2}, Edit::Change, 1, 5, {}, {{1, 5, R::NoList}}},
        {"no list 0", P::Cleric, {1, 2}, Edit::Insert, 1, 0, {}, {{1, 0, R::NoList}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlanState plan = byHand(c.profession, c.steps);
        const EditResult r = apply(plan, c.edit, c.level, c.slot);
        EXPECT_EQ(r.refusal, c.refusal);
        // The whole plan is compared, not just its steps. The expected steps are researched only
        // when no refusal is due, because the refusal cases leave them empty.
        EXPECT_EQ(r.plan, c.refusal ? plan : byHand(c.profession, c.expected));
    }

    // This plan never went through newPlan, so even slot 1 names no list, and NoList is reported
    // rather than NoStep.
    PlanState none;
    EXPECT_EQ(insertStep(none, 1, 1).refusal, (EditRefusal{1, 1, R::NoList}));
    EXPECT_EQ(insertStep(none, 1, 1).plan, none);
}

// Random plans and random edits: an edit is refused exactly when researching its steps by hand
// is, and otherwise gives the plan researched by hand. Deleting and moving a step never meet a
// full list.
TEST(Edits, AgreeWithResearchByHandOnRandomPlans)
{
    std::mt19937 rng(31337);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (const ProfessionInfo &p : professions()) {
        for (int round = 0; round < 400; ++round) {
            std::vector<int> steps;
            PlanState plan;
            newPlan(plan, p.profession);
            // The target length is drawn once, in the loop's first part. A draw of 0 leaves a new
            // plan, so edits of an empty plan are covered too.
            for (int n = pick(0, kMaxLevel); int(steps.size()) < n;) {
                // At least one list must be open, or the pick below would get the range 0 to -1.
                // At most 30 steps are taken at this point, fewer than it takes to fill the lists
                // of a profession.
                std::vector<int> open;
                for (int slot = 1; slot <= p.listCount; ++slot)
                    if (plan.knownCount(slot) < spellList(p.profession, slot)->highestCount)
                        open.push_back(slot);
                const int slot = open[std::size_t(pick(0, int(open.size()) - 1))];
                selectList(plan, slot);
                ASSERT_EQ(research(plan), ResearchOutcome::Taken);
                steps.push_back(slot);
            }
            const int size = int(steps.size());
            const Edit edit = Edit(pick(0, 4));
            // One past the last step is drawn on purpose: it is a valid place for an insert and a
            // missing step for the other edits.
            const int level = pick(1, size + 1);
            const int slot = pick(1, p.listCount);

            std::vector<int> edited = steps;
            bool fits = level <= size;
            switch (edit) {
            case Edit::Change:
                if (fits)
                    edited[std::size_t(level) - 1] = slot;
                break;
            case Edit::Insert:
                fits = true;
                // Level size + 1 inserts at the end. With 31 steps this makes 32, and
                // researchByHand below settles that such an edit must be refused.
                edited.insert(edited.begin() + level - 1, slot);
                break;
            case Edit::Delete:
                if (fits)
                    edited.erase(edited.begin() + level - 1);
                break;
            case Edit::Up:
                // Level 1 has no step above it to swap with.
                fits = fits && level > 1;
                if (fits)
                    std::swap(edited[std::size_t(level) - 1], edited[std::size_t(level) - 2]);
                break;
            case Edit::Down:
                // The last step has none below it. In an empty plan level is 1 and size 0, so this
                // is false as well.
                fits = level < size;
                if (fits)
                    std::swap(edited[std::size_t(level) - 1], edited[std::size_t(level)]);
                break;
            }
            const EditResult r = apply(plan, edit, level, slot);
            PlanState expected;
            // An edit that does not fit left the steps unchanged, and researching those would
            // succeed, so fits has to be tested first.
            const bool taken = fits && researchByHand(p.profession, edited, expected);
            ASSERT_EQ(r.ok(), taken) << int(edit) << " at " << level << " of " << size;
            EXPECT_EQ(r.plan, taken ? expected : plan);
            // These edits never give a list more steps than it had in the original plan, where
            // they fitted, so a full list cannot stop them.
            if (fits && (edit == Edit::Delete || edit == Edit::Up || edit == Edit::Down)) {
                EXPECT_TRUE(r.ok());
            }
            if (r.refusal && r.refusal->reason == R::ListFull) {
                // The named step is the first that the list cannot take.
                PlanState upTo;
                // The steps before the refused level: a refusal at level 14 leaves 13 here. They
                // must be taken by hand, and must leave the named list at its highest count.
                const std::vector<int> before(edited.begin(),
                                              edited.begin() + r.refusal->level - 1);
                ASSERT_TRUE(researchByHand(p.profession, before, upTo));
                EXPECT_EQ(edited[std::size_t(r.refusal->level) - 1], r.refusal->slot);
                EXPECT_EQ(upTo.knownCount(r.refusal->slot),
                          spellList(p.profession, r.refusal->slot)->highestCount);
            }
        }
    }
}

TEST(Edits, RefusalTexts)
{
    struct Case {
        Profession profession;
        EditRefusal refusal;
        const char *text;
    };
    // The refusals are written out directly, with no plan behind them: Fire Law could not be full
    // by level 9, as it takes twelve steps. For Profession::None the NoList text speaks of the
    // missing plan instead of a list, and the PastMaxLevel text names the limit, 31, not the
    // refused level 32.
    const Case cases[] = {
        {Profession::Magician,
         {9, 1, R::ListFull},
         "Level 9 cannot research \"Fire Law\": the list is full by then."},
        {Profession::Cleric,
         {2, 1, R::ListFull},
         "Level 2 cannot research \"Lifegiving\": the list is full by then."},
        {Profession::Arcanist,
         {20, 4, R::ListFull},
         "Level 20 cannot research \"Arcane Protection\": the list is full by then."},
        {Profession::Cleric, {32, 5, R::PastMaxLevel}, "The plan cannot go past level 31."},
        {Profession::Magician, {0, 0, R::NoStep}, "There is no step at level 0."},
        {Profession::Magician, {1, 5, R::NoList}, "A Magician has no list 5."},
        {Profession::None, {0, 0, R::NoList}, "There is no plan to change."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusalText(c.profession, c.refusal), c.text);
}
