/*
 * Checks the planner that turns a set of ticked spells into the research steps that gain them. The
 * random test compares its step count with a breadth-first search and its order with other orders
 * of the same steps, using helpers that really research the steps on copies of a plan. The
 * remaining tests fix exact step orders, gains, verdict texts and the outcome of applying a plan
 * that is too long. Slots and rows in a SpellRef count from 1, and a spell counts as known when
 * its row has the colour WindowText.
 */
#include "plan/reach.h"
#include "plan/replay.h"
#include "plan/research.h"
#include "support/plan_builders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>

using namespace quillmark;
using test::planOf;
using test::randomPlan;

namespace {

// True for an empty set of ticked spells.
bool knowsAll(const PlanState &s, const std::vector<SpellRef> &ticked)
{
    for (const SpellRef &t : ticked)
        if (s.colour(t.slot, t.row) != RowColour::WindowText)
            return false;
    return true;
}

// The fewest research steps after which the plan shows every ticked spell known, found by
// trying every sequence of steps breadth first; -1 when no sequence of at most `limit` steps
// does it. Plans with the same counts and colours are the same for what follows.
int searchFewest(const PlanState &start, const std::vector<SpellRef> &ticked, int limit)
{
    // Depth 0: no step is needed, which is a different answer from the -1 of a failed search.
    if (knowsAll(start, ticked))
        return 0;
    const int lists = professionInfo(start.profession)->listCount;
    using Key = std::pair<std::array<int, kSlots>, decltype(start.rowColour)>;
    // The key leaves out the order of the steps and the selected list, so sequences that end in
    // the same state are followed once. The colours belong to it because knowsAll reads them: two
    // plans with equal counts but different rows shown must both be followed.
    std::set<Key> seen{{start.known, start.rowColour}};
    std::vector<PlanState> frontier{start};
    for (int depth = 1; depth <= limit; ++depth) {
        std::vector<PlanState> next;
        for (const PlanState &s : frontier)
            for (int slot = 1; slot <= lists; ++slot) {
                // Works on a copy, so the next slot starts again from the same plan s.
                PlanState n = s;
                selectList(n, slot);
                // The order of the two tests matters: only a step that was taken is entered in
                // seen. A refused step and a state met before both end this branch.
                if (research(n) != ResearchOutcome::Taken ||
                    !seen.insert({n.known, n.rowColour}).second)
                    continue;
                // The first hit is a shortest one, because the plans reachable in fewer steps were
                // tested before any plan of this depth.
                if (knowsAll(n, ticked))
                    return depth;
                next.push_back(std::move(n));
            }
        frontier = std::move(next);
    }
    return -1;
}

// The sum of the levels at which `steps`, researched after the plan, gain the ticked spells it
// does not know yet; -1 if a step is refused or a spell is not gained.
int levelSum(const PlanState &plan, const std::vector<int> &steps,
             const std::vector<SpellRef> &ticked)
{
    PlanState s = plan;
    // Spells the plan already knows are left out and add nothing to the sum.
    std::vector<SpellRef> open;
    for (const SpellRef &t : ticked)
        if (s.colour(t.slot, t.row) != RowColour::WindowText)
            open.push_back(t);
    int sum = 0;
    for (int slot : steps) {
        selectList(s, slot);
        if (research(s) != ResearchOutcome::Taken)
            return -1;
        // The predicate also does the adding up, which works because std::erase_if calls it once
        // per element. Spells gained by the same step each add that step's level. Steps {1, 4, 4,
        // 1, 1, 1} from a new plan, with gains at levels 1, 3 and 6, give 10.
        std::erase_if(open, [&](const SpellRef &t) {
            if (s.colour(t.slot, t.row) != RowColour::WindowText)
                return false;
            sum += s.level;
            return true;
        });
    }
    return open.empty() ? sum : -1;
}

// Covers the spells known without any step as well. The rows and slots start at 1 while the arrays
// start at 0, hence the slot - 1.
std::vector<SpellRef> everySpell(Profession p)
{
    std::vector<SpellRef> all;
    const ProfessionInfo &info = *professionInfo(p);
    for (int slot = 1; slot <= info.listCount; ++slot)
        for (int row = 1; row <= int(info.lists[slot - 1]->spells.size()); ++row)
            all.push_back({slot, row});
    return all;
}

// Goes through all kSlots, not just the lists the profession has, so spellList may give null and
// is tested first. The result 0 means no protection list, which works because slots start at 1.
int protectionSlot(Profession p)
{
    for (int slot = 1; slot <= kSlots; ++slot)
        if (const SpellList *l = spellList(p, slot); l && l->protection)
            return slot;
    return 0;
}

} // namespace

// The random test relies on these values: a 0 there means that no tick is steered to a protection
// list.
TEST(Reach, ProtectionListsAreMagicianThreeAndArcanistFour)
{
    EXPECT_EQ(protectionSlot(Profession::Magician), 3);
    EXPECT_EQ(protectionSlot(Profession::Arcanist), 4);
    EXPECT_EQ(protectionSlot(Profession::Cleric), 0);
    EXPECT_EQ(protectionSlot(Profession::Mentalist), 0);
}

// From random plans of every profession, a few random spells within reach are ticked (one of
// them in the protection list every other round): the planner's step count is the one an
// exhaustive search finds, its steps gain every ticked spell, and no order of the same steps
// gains them at a lower sum of levels.
TEST(Reach, FewestStepsAreWhatAnExhaustiveSearchFinds)
{
    std::mt19937 rng(20240531);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Bounds the search, whose work grows with each step allowed. Beyond it the test only asks
    // that the planner also needs more steps than the limit.
    constexpr int kDepth = 12;
    for (const ProfessionInfo &p : professions()) {
        const int shield = protectionSlot(p.profession);
        for (int round = 0; round < 150; ++round) {
            PlanState plan;
            newPlan(plan, p.profession);
            // Loops on the level reached, so a draw that hits a full list is simply repeated. At
            // most 26 steps leave five or more levels for the planner to use.
            for (int n = pick(0, 26); plan.level < n;) {
                const int slot = pick(1, p.listCount);
                if (plan.knownCount(slot) < p.lists[slot - 1]->highestCount) {
                    selectList(plan, slot);
                    research(plan);
                }
            }
            std::vector<SpellRef> ticked;
            for (int k = pick(1, 4); int(ticked.size()) < k;) {
                // In odd rounds the slot stays on the protection list until a first spell is
                // accepted there; later ticks may fall in any list.
                const int slot =
                    shield && ticked.empty() && round % 2 ? shield : pick(1, p.listCount);
                const SpellList &list = *p.lists[slot - 1];
                const int row = pick(1, int(list.spells.size()));
                // Mostly spells a few steps off, so that the search can reach them.
                const bool near = list.spells[row - 1].level <= plan.knownCount(slot) + 9;
                // A spell farther off still gets in one time in six, so that the limits are met
                // too. With a count of 4, a spell of level 13 is near and one of level 14 is not.
                // The same spell is never ticked twice, so the loop ends with k different ones.
                if ((near || pick(0, 5) == 0) &&
                    std::find(ticked.begin(), ticked.end(), SpellRef{slot, row}) == ticked.end())
                    ticked.push_back({slot, row});
            }
            SCOPED_TRACE(std::string(p.name) + " round " + std::to_string(round));

            const ReachPlan reach = planReach(plan, ticked);
            const int fewest = int(reach.steps.size());
            // The search cannot go past the highest level either: from level 26 it is 5 steps, not
            // 12.
            const int limit = std::min(kDepth, kMaxLevel - plan.level);
            const int found = searchFewest(plan, ticked, limit);
            if (found >= 0)
                EXPECT_EQ(fewest, found);
            else
                EXPECT_GT(fewest, limit);

            EXPECT_EQ(reach.fromLevel, plan.level);
            EXPECT_TRUE(reach.ticked);
            const EditResult applied = applyReach(plan, reach);
            // The planner still returns its full list of steps when they run past level 31.
            // Applying them must then change nothing, and the checks below need an applied plan,
            // so the round ends here.
            if (plan.level + fewest > kMaxLevel) {
                EXPECT_FALSE(applied.ok());
                EXPECT_EQ(applied.plan, plan);
                continue;
            }
            ASSERT_TRUE(applied.ok());
            EXPECT_TRUE(knowsAll(applied.plan, ticked));
            EXPECT_EQ(applied.plan.level, plan.level + fewest);
            // The new steps come after the plan's own, which must stay as they were at the front
            // of the recorder.
            EXPECT_TRUE(std::equal(plan.recorder.begin(), plan.recorder.end(),
                                   applied.plan.recorder.begin()));

            // The gains are where the steps first show each spell known.
            int sum = 0;
            // Known at the gain's level and not yet known one level before, so the level is
            // exactly where the spell arrives.
            for (const ReachGain &g : reach.gains) {
                EXPECT_EQ(planAtLevel(applied.plan, g.level).colour(g.spell.slot, g.spell.row),
                          RowColour::WindowText);
                EXPECT_NE(planAtLevel(applied.plan, g.level - 1).colour(g.spell.slot, g.spell.row),
                          RowColour::WindowText);
                sum += g.level;
            }
            // Adds up the same levels by researching the steps again, so a spell missing from the
            // gains makes the two sums differ.
            EXPECT_EQ(levelSum(plan, reach.steps, ticked), sum);
            // Up to 8 steps there are at most 40320 orders, fewer when lists repeat. Sorting first
            // is needed because next_permutation visits only the orders after the one it starts
            // from. An order that is refused or misses a spell gives -1 and fails the comparison
            // too, so any order of these steps must gain the ticked spells.
            if (fewest <= 8) {
                std::vector<int> order = reach.steps;
                std::sort(order.begin(), order.end());
                do
                    EXPECT_LE(sum, levelSum(plan, order, ticked));
                while (std::next_permutation(order.begin(), order.end()));
            }
        }
    }
}

TEST(Reach, OrderGainsTheTickedSpellsAsEarlyAsTheyCan)
{
    // Fire Arrow 1 takes one Fire Law step, Ice Bolt 1 two Ice Law steps, Fire Bolt 2 four
    // Fire Law steps: the first Fire Law step goes first, then Ice Law, then the rest.
    const PlanState plan = planOf(Profession::Magician, {});
    // Taking the four Fire Law steps first would gain the spells at levels 1, 4 and 6, a sum of
    // 11. Going to Ice Law after the first step gives 1, 3 and 6, a sum of 10.
    const std::vector<SpellRef> ticked = {{1, 2}, {4, 3}, {1, 5}};
    const ReachPlan reach = planReach(plan, ticked);
    EXPECT_EQ(reach.steps, (std::vector<int>{1, 4, 4, 1, 1, 1}));
    EXPECT_EQ(reach.gains, (std::vector<ReachGain>{{{1, 2}, 1}, {{4, 3}, 3}, {{1, 5}, 6}}));
    // Neighbouring steps of one list share a line, with a range of levels when there is more than
    // one. Lines are parted by a carriage return, and none follows the last.
    EXPECT_EQ(reachOrderText(plan.profession, reach),
              "Cheapest first (the fewest levels per ticked spell), so the ticked spells come as "
              "early as they can:\r"
              "Level 1: Fire Law (Fire Arrow 1)\r"
              "Levels 2 to 3: Ice Law (Ice Bolt 1)\r"
              "Levels 4 to 6: Fire Law (Fire Bolt 2)");

    // From a plan under way, the steps come after it and count from its counts.
    const PlanState under = planOf(Profession::Arcanist, {4, 4, 1});
    // The spell {4, 2} is known from the plan's two steps of list 4, so it appears in neither the
    // steps nor the gains.
    const ReachPlan more = planReach(under, std::vector<SpellRef>{{4, 7}, {1, 4}, {4, 2}});
    // Coldarmor and Void Bolt 1 need three steps each: the lower slot goes first.
    EXPECT_EQ(more.steps, (std::vector<int>{1, 1, 1, 4, 4, 4}));
    // Levels go on from the plan's three: three steps of list 1 end at level 6, three of list 4 at
    // level 9.
    EXPECT_EQ(more.gains, (std::vector<ReachGain>{{{1, 4}, 6}, {{4, 7}, 9}}));
    EXPECT_EQ(more.reachLevel, 9);
}

TEST(Reach, ByLevelAnswers)
{
    struct Case {
        const char *what;
        Profession profession;
        std::vector<int> plan;
        std::vector<SpellRef> ticked;
        int byLevel;
        // Counts the steps still to research, without those in the plan. The verdict counts both:
        // the Arcanist has 4 steps and needs 34 more, so 38 levels, 7 above 31.
        int steps;
        const char *verdict;
    };
    // The steps per list in a verdict add up to the total, as in 12 + 11 + 11 + 7 = 41 for the
    // Magician. When the plan already holds the spells, the verdict uses the level where they were
    // gained: 0 for a spell known from the start, although that plan is at level 2. With byLevel 1
    // and a spell gained at level 2, it is over by one and lists no costs, as no steps are left.
    // References to no spell count as nothing ticked.
    const std::vector<Case> cases = {
        {"every Magician spell",
         Profession::Magician,
         {},
         everySpell(Profession::Magician),
         31,
         41,
         "These need 41 levels, 10 more than level 31 allows.\r"
         "The costliest, by the steps their list needs:\r"
         "Maelstrom (Fire Law): 12 steps\r"
         "Tornado (Earth Law): 11 steps\r"
         "White Death (Ice Law): 11 steps\r"
         "Target Resist 5 (Elemental Shields): 7 steps"},
        {"every Mentalist spell",
         Profession::Mentalist,
         {},
         everySpell(Profession::Mentalist),
         31,
         33,
         "These need 33 levels, 2 more than level 31 allows.\r"
         "The costliest, by the steps their list needs:\r"
         "Lighting 5 (Brilliance): 12 steps\r"
         "Electrocute (Mind Attack): 9 steps\r"
         "Target Resist 5 (Damage Resist): 7 steps\r"
         "Fly 3 (Movement): 5 steps"},
        {"every Cleric spell",
         Profession::Cleric,
         {},
         everySpell(Profession::Cleric),
         31,
         36,
         "These need 36 levels, 5 more than level 31 allows.\r"
         "The costliest, by the steps their list needs:\r"
         "Full Heal (Concussions Ways): 11 steps\r"
         "Death Knell (Wounding): 10 steps\r"
         "Prayer 5 (Protections): 7 steps\r"
         "Dispell 10, Stonewall (Barrier Law): 7 steps\r"
         "Call Dead (Lifegiving): 1 step"},
        {"every Arcanist spell, halfway",
         Profession::Arcanist,
         {2, 2, 2, 4},
         everySpell(Profession::Arcanist),
         31,
         34,
         "These need 38 levels, 7 more than level 31 allows.\r"
         "The costliest, by the steps their list needs:\r"
         "Uttervoid (Void Law): 10 steps\r"
         "Manastorm (Mana Law): 10 steps\r"
         "Sign Expl 2 (Arcane Signs): 8 steps\r"
         "Target Resist 5 (Arcane Protection): 6 steps"},
        {"two spells by 17",
         Profession::Magician,
         {},
         {{1, 7}, {4, 3}},
         17,
         9,
         "All ticked spells by level 9: 8 levels to spare."},
        {"the same by 5",
         Profession::Magician,
         {},
         {{1, 7}, {4, 3}},
         5,
         9,
         "These need 9 levels, 4 more than level 5 allows.\r"
         "The costliest, by the steps their list needs:\r"
         "Fire Ball 1 (Fire Law): 7 steps\r"
         "Ice Bolt 1 (Ice Law): 2 steps"},
        {"one level to spare",
         Profession::Cleric,
         {2, 2, 2},
         {{5, 2}},
         5,
         1,
         "All ticked spells by level 4: 1 level to spare."},
        {"none to spare",
         Profession::Cleric,
         {},
         {{4, 12}},
         10,
         10,
         "All ticked spells by level 10: 0 levels to spare."},
        {"known already",
         Profession::Mentalist,
         {4, 4},
         {{4, 4}, {3, 1}},
         1,
         0,
         "These need 2 levels, 1 more than level 1 allows."},
        {"known from the start",
         Profession::Mentalist,
         {4, 4},
         {{3, 1}},
         31,
         0,
         "All ticked spells by level 0: 31 levels to spare."},
        {"nothing ticked",
         Profession::Arcanist,
         {1},
         {},
         31,
         0,
         "No spells are ticked: there is nothing to research."},
        {"only refs to no spell",
         Profession::Magician,
         {},
         {{5, 1}, {1, 12}, {0, 1}},
         31,
         0,
         "No spells are ticked: there is nothing to research."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlanState plan = planOf(c.profession, c.plan);
        const ReachPlan reach = planReach(plan, c.ticked);
        EXPECT_EQ(int(reach.steps.size()), c.steps);
        EXPECT_EQ(reachVerdict(c.profession, reach, c.byLevel), c.verdict);
        const EditResult applied = applyReach(plan, reach);
        // Only the highest level matters for applying, not byLevel: the nine steps asked for by
        // level 5 get a negative verdict and are still taken.
        if (plan.level + c.steps > kMaxLevel) {
            ASSERT_FALSE(applied.ok());
            // The level named is the first that does not fit, 32, however many steps follow it:
            // the Magician's 41 give the same.
            EXPECT_EQ(applied.refusal->level, kMaxLevel + 1);
            EXPECT_EQ(applied.refusal->reason, EditRefusal::Reason::PastMaxLevel);
            EXPECT_EQ(applied.plan, plan);
        } else {
            EXPECT_TRUE(applied.ok());
        }
        if (c.steps == 0) {
            EXPECT_EQ(applied.plan, plan);
        }
    }

    // Nothing ticked and nothing left to research both give zero steps; the ticked flag tells them
    // apart, and the order text is empty only for the first.
    const ReachPlan empty = planReach(planOf(Profession::Cleric, {}), {});
    EXPECT_FALSE(empty.ticked);
    EXPECT_EQ(reachOrderText(Profession::Cleric, empty), "");
    const ReachPlan known =
        planReach(planOf(Profession::Cleric, {1}), std::vector<SpellRef>{{1, 2}});
    EXPECT_EQ(reachOrderText(Profession::Cleric, known),
              "The plan already gains every ticked spell.");
    // The plan's one step already gained the spell, so the level reached is that of the existing
    // step.
    EXPECT_EQ(known.reachLevel, 1);
}
