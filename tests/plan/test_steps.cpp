/*
 * Tests what is worked out from a finished plan: the steps a spell needs, the row shown for a
 * level, the level at which a spell becomes known, and the comparison of two plans. The general
 * checks set these results against the row colours of a plan that is researched step by step or
 * cut back with planAtLevel. Small plans with written-out rows then fix the exact texts, order and
 * handling of absent values. An empty optional stands for a spell that is not gained, while level
 * 0 means known from the start.
 */
#include "plan/compare.h"
#include "plan/replay.h"
#include "plan/research.h"
#include "support/plan_builders.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace quillmark;
using test::planOf;
using test::randomPlan;

namespace {

// The first level at which the plan shows the spell known; none if it never does.
std::optional<int> firstKnown(const PlanState &plan, int slot, int row)
{
    // Rebuilds the plan at level after level instead of asking spellLevels, so it can serve as an
    // independent check of it. Both ends are included: level 0 finds the starting spells,
    // plan.level those of the last step.
    for (int level = 0; level <= plan.level; ++level)
        if (planAtLevel(plan, level).colour(slot, row) == RowColour::WindowText)
            return level;
    return std::nullopt;
}

} // namespace

TEST(Steps, StepsToReachEverySpellAreTheStepsThatShowItKnown)
{
    for (const ProfessionInfo &p : professions())
        for (int slot = 1; slot <= p.listCount; ++slot) {
            const SpellList &list = *p.lists[slot - 1];
            PlanState s;
            newPlan(s, p.profession);
            selectList(s, slot);
            // The check comes before the step, so steps = 0 tests the new plan and the full list
            // is tested too. The loop has no bound of its own and ends when research refuses.
            for (int steps = 0;; ++steps) {
                // Comparing two truth values tests both directions: a row must not be known before
                // stepsToReach steps, and must be known from then on.
                for (int row = 1; row <= int(list.spells.size()); ++row)
                    EXPECT_EQ(s.colour(slot, row) == RowColour::WindowText,
                              stepsToReach(list, row) <= steps)
                        << p.name << list.caption << " row " << row << " after " << steps;
                if (research(s) != ResearchOutcome::Taken)
                    break;
            }
        }
}

TEST(Steps, RowsAndSpellLevelsOfAPlan)
{
    // Fire Law twice, then Elemental Shields four times, Ice Law once.
    const PlanState plan = planOf(Profession::Magician, {1, 1, 3, 3, 3, 3, 4});
    // Fields are plan level, slot, list name and spells gained. A step without a new spell keeps
    // its row with an empty text, as at level 6.
    const std::vector<StepRow> expected = {
        {1, 1, "Fire Law", "Fire Arrow 1"},
        {2, 1, "Fire Law", "Fire Arrow 2"},
        {3, 3, "Elemental Shields", "Resist Heat, Resist Earth"},
        {4, 3, "Elemental Shields", "Resist Light, Target Resist 1"},
        {5, 3, "Elemental Shields", "Target Resist 2"},
        {6, 3, "Elemental Shields", ""},
        {7, 4, "Ice Law", "Ice Dart 2"},
    };
    EXPECT_EQ(stepRows(plan), expected);
    EXPECT_TRUE(stepRows(PlanState{}).empty());

    const std::vector<SpellLevel> levels = spellLevels(plan);
    // One entry for a spell of the profession whether gained or not: 44 in total, in list order.
    ASSERT_EQ(levels.size(), 11u + 10 + 11 + 12);
    auto at = [&](int slot, int row) {
        for (const SpellLevel &l : levels)
            if (l.slot == slot && l.row == row)
                return l.level;
        // A missing entry is reported here, and the -1 also fails the caller's comparison, since
        // it is neither a level nor empty.
        ADD_FAILURE() << slot << "/" << row;
        return std::optional<int>(-1);
    };
    EXPECT_EQ(at(1, 1), 0); // Burn, known from the start
    EXPECT_EQ(at(1, 2), 1);
    EXPECT_EQ(at(1, 3), 2);
    EXPECT_EQ(at(1, 4), std::nullopt);
    EXPECT_EQ(at(2, 1), 0);
    EXPECT_EQ(at(2, 2), std::nullopt);
    EXPECT_EQ(at(3, 2), 3);
    EXPECT_EQ(at(3, 5), 4);
    EXPECT_EQ(at(3, 6), 5);
    EXPECT_EQ(at(3, 7), std::nullopt); // Coldarmor: the fourth step gains nothing
    // Levels count steps of the whole plan: this is Ice Law's first step but the plan's seventh.
    EXPECT_EQ(at(4, 2), 7);
    EXPECT_EQ(levels.front().spell->name, "Burn");
    EXPECT_EQ(levels.back().spell->name, "White Death");
    EXPECT_TRUE(spellLevels(PlanState{}).empty());
}

TEST(Steps, SpellLevelsAreWhereRandomPlansFirstShowTheSpellKnown)
{
    std::mt19937 rng(7);
    for (const ProfessionInfo &p : professions())
        for (int round = 0; round < 20; ++round) {
            const PlanState plan = randomPlan(p.profession, rng, kMaxLevel);
            // Spells the plan does not reach are compared as well; both sides must then be empty.
            for (const SpellLevel &l : spellLevels(plan))
                EXPECT_EQ(l.level, firstKnown(plan, l.slot, l.row))
                    << p.name << " " << l.spell->name;
        }
}

TEST(Compare, TwoPlansOfOneProfession)
{
    const PlanState a = planOf(Profession::Magician, {1, 1, 1, 1, 1, 1, 1});
    const PlanState b = planOf(Profession::Magician, {4, 1, 1, 1, 1, 1, 1, 1, 2});
    const PlanComparison c = comparePlans(a, b);
    EXPECT_TRUE(c.sameProfession);
    // The longer plan sets the number of rows: 7 steps against 9 give 9.
    ASSERT_EQ(c.levels.size(), 9u);
    std::vector<bool> differs;
    for (const LevelPair &l : c.levels)
        differs.push_back(l.differs);
    // Level 1 differs; from level 2 on plan b's Fire Law runs a level behind, so every row
    // differs in what the step gained, and a's last two levels are missing.
    EXPECT_EQ(differs, std::vector<bool>(9, true));
    EXPECT_EQ(c.levels[0].first, (StepRow{1, 1, "Fire Law", "Fire Arrow 1"}));
    EXPECT_EQ(c.levels[0].second, (StepRow{1, 4, "Ice Law", "Ice Dart 2"}));
    // Past the end of the shorter plan the row keeps its level number but has slot 0 and empty
    // texts.
    EXPECT_EQ(c.levels[8].first, (StepRow{9, 0, "", ""}));

    const PlanComparison same = comparePlans(a, a);
    for (const LevelPair &l : same.levels)
        EXPECT_FALSE(l.differs);

    // Spells only one plan gains first, then the largest difference, then none.
    ASSERT_EQ(c.spells.size(), 44u);
    std::vector<std::string> firstNames;
    for (std::size_t i = 0; i < 4; ++i)
        firstNames.push_back(std::string(c.spells[i].spell->name));
    // Within the one-sided spells the gain level does not decide: Stone Fist 1, gained at level 9,
    // stands before Ice Dart 2, gained at level 1.
    EXPECT_EQ(firstNames, (std::vector<std::string>{"Stone Fist 1", "Ice Dart 2", "Fire Arrow 1",
                                                    "Fire Arrow 2"}));
    EXPECT_EQ(c.spells[0].first, std::nullopt);
    EXPECT_EQ(c.spells[0].second, 9);
    EXPECT_EQ(c.spells[2].difference, 1); // Fire Arrow 1: level 1 in a, 2 in b
    bool seenEqual = false;
    for (const SpellPair &s : c.spells) {
        // A difference of 0 is still a value, so it has to be told apart from an absent
        // difference. Once one is seen, no other nonzero difference may follow.
        if (s.difference && *s.difference == 0) {
            seenEqual = true;
        } else if (s.difference) {
            EXPECT_FALSE(seenEqual) << "a difference after an equal level";
        }
        if (s.first && s.second) {
            // The sign is second minus first, so a positive number means the second plan gains the
            // spell later.
            EXPECT_EQ(*s.difference, *s.second - *s.first);
        } else {
            // Covers spells gained by one plan only and spells gained by neither.
            EXPECT_FALSE(s.difference);
        }
    }
    EXPECT_TRUE(seenEqual); // Burn and the other first spells: level 0 in both
    EXPECT_FALSE(c.spells.back().first || c.spells.back().second);
}

TEST(Compare, PlansOfTwoProfessionsCompareByLevelOnly)
{
    const PlanState a = planOf(Profession::Magician, {3});
    const PlanState b = planOf(Profession::Arcanist, {4, 4});
    const PlanComparison c = comparePlans(a, b);
    EXPECT_FALSE(c.sameProfession);
    EXPECT_TRUE(c.spells.empty());
    // Fatal on failure, because the lines below index both rows.
    ASSERT_EQ(c.levels.size(), 2u);
    // The same spells, but from another list.
    EXPECT_EQ(c.levels[0].first.gained, c.levels[0].second.gained);
    // Equal gained texts are not enough for equal rows: the slot is 3 in one plan and 4 in the
    // other.
    EXPECT_TRUE(c.levels[0].differs);
    EXPECT_EQ(c.levels[1].second,
              (StepRow{2, 4, "Arcane Protection", "Resist Light, Target Resist 1"}));
    EXPECT_TRUE(c.levels[1].differs);
}
