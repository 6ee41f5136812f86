/*
 * Tests the rules of a plan: starting it, selecting a list, researching the selected list and
 * undoing the last step. The helpers work out the expected colours and record entries from the
 * spell tables, so lists can be walked from their first count to their highest without written-out
 * results. The other tests pin known cases by hand: starting colours, refusals, empty steps and
 * undo across lists. Most of them compare whole PlanState values, so a field changed by mistake
 * shows up even where no line names it. Slots and rows count from 1, while the arrays spellgot,
 * listRow and known count from 0.
 */
#include "plan/research.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

using namespace quillmark;

namespace {

// Drops newPlan's result, which only tells whether the selection changed; the test of that result
// calls newPlan itself.
PlanState freshPlan(Profession p)
{
    PlanState s;
    newPlan(s, p);
    return s;
}

// Every row of every box follows the colour rule at its list's count; rows without a spell
// stay gray.
void expectColourRule(const PlanState &s)
{
    for (int slot = 1; slot <= kSlots; ++slot) {
        // A slot the profession lacks gives a null list, so its whole box is expected gray, as
        // with box 5 of a Magician.
        const SpellList *list = spellList(s.profession, slot);
        for (int row = 1; row <= kRows; ++row) {
            const Spell *spell = list ? spellAt(*list, row) : nullptr;
            const RowColour expected =
                spell ? rowColourFor(spell->level, s.knownCount(slot)) : RowColour::Gray;
            EXPECT_EQ(s.colour(slot, row), expected) << "slot " << slot << " row " << row;
        }
    }
}

// What a step from count k to k + 2 records: the spells it reaches, joined. The game's own
// spellings of a few entries differ from the row captions.
std::string expectedEntry(const SpellList &list, int k)
{
    std::string joined;
    // The lower bound is exclusive and the upper inclusive: with k = 1 the step gains spells of
    // level 2 and 3. If no spell falls in that range the entry is the empty string.
    for (const Spell &s : list.spells)
        if (s.level > k && s.level <= k + 2)
            joined += (joined.empty() ? "" : ", ") + std::string(s.name);
    // Keys are whole joined entries, not single names, since some entries differ in the order of
    // their spells and not just in spelling. An entry not listed here is expected as joined.
    static const std::map<std::string, std::string> gameSpelling = {
        {"Wall of Ice, Coldball 1", "Wall of ice, Coldball 1"},
        {"light, Shock Dart 2", "Light, Shock Dart 2"},
        {"Sign Unpower 1, Sign Expluse 1", "Sign Unpower 1, Sign Expulse 1"},
        {"Sign Unpower 2, Sign Expluse 2", "Sign Unpower 2, Sign Expulse 2"},
        {"Wounding 3, Fracture", "Fracture, Wounding 3"},
        {"Dispell 3, Earth Wall", "Dispell 3, EarthWall"},
    };
    auto it = gameSpelling.find(joined);
    return it == gameSpelling.end() ? joined : it->second;
}

void expectRecordInvariants(const PlanState &s)
{
    EXPECT_EQ(int(s.recorder.size()), s.level);
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Starting at 1 and adding 2 a step, a count of 7 must have 3 entries behind it. Steps
        // that gain no spell count too, because they record an empty entry.
        EXPECT_EQ(int(s.spellgot[slot - 1].size()), (s.knownCount(slot) - 1) / 2);
        EXPECT_EQ(std::count(s.recorder.begin(), s.recorder.end(), slot),
                  std::ptrdiff_t(s.spellgot[slot - 1].size()));
    }
}

} // namespace

TEST(Research, EveryListToItsHighestCountWithUndoAfterEveryStep)
{
    for (const ProfessionInfo &p : professions()) {
        for (int slot = 1; slot <= p.listCount; ++slot) {
            const SpellList &list = *spellList(p.profession, slot);
            SCOPED_TRACE(std::string(p.name) + list.caption.data());
            PlanState s = freshPlan(p.profession);
            selectList(s, slot);
            expectColourRule(s);

            // k is the count before the step, so the loop ends when the list has reached its
            // highest count.
            for (int k = 1; k < list.highestCount; k += 2) {
                // Taken after selectList, so the undo below returns to the same selection and must
                // report selectionChanged as false.
                const PlanState before = s;
                // Fatal on failure, because the lines below call back() on vectors that would be
                // empty if the first step were refused.
                ASSERT_EQ(research(s), ResearchOutcome::Taken);
                EXPECT_EQ(s.level, before.level + 1);
                EXPECT_EQ(s.knownCount(slot), k + 2);
                EXPECT_EQ(s.recorder.back(), slot);
                EXPECT_EQ(std::string(s.spellgot[slot - 1].back()), expectedEntry(list, k))
                    << "count " << k + 2;
                expectColourRule(s);
                expectRecordInvariants(s);
                // Protection lists keep the cursor on row 1 and count their steps in resistStep
                // instead: going from count 1 to 3 gives 1, from 3 to 5 gives 2.
                if (list.protection) {
                    EXPECT_EQ(s.resistStep, (k + 1) / 2);
                    EXPECT_EQ(s.listRow[slot - 1], 1);
                } else {
                    // The max holds the expected cursor on row 1 when no row has been reached yet.
                    EXPECT_EQ(s.listRow[slot - 1], std::max(1, rowsReached(list, k + 2)));
                    EXPECT_EQ(s.resistStep, 0);
                }

                // Undo gives back exactly the state before the step, and the same step again
                // gives exactly the same state after it.
                PlanState undone = s;
                const UndoOutcome out = undo(undone);
                EXPECT_TRUE(out.undone);
                EXPECT_FALSE(out.selectionChanged);
                EXPECT_EQ(undone, before);
                // Repeating the step from the undone state shows that undo left nothing behind
                // that would alter a later step.
                PlanState again = undone;
                research(again);
                EXPECT_EQ(again, s);
            }
            EXPECT_EQ(s.knownCount(slot), list.highestCount);
            const PlanState full = s;
            EXPECT_EQ(research(s), ResearchOutcome::ListFull);
            EXPECT_EQ(s, full);
        }
    }
}

// Derives the colour changes of the protection steps from rowColourFor and compares them with the
// two hand-written tables, in both directions. A wrong row number in a table would otherwise show
// only as a wrong colour at one count.
TEST(Research, ProtectionTablesAgreeWithTheGeneralRule)
{
    const SpellList &shields = *spellList(Profession::Magician, 3);
    for (int step = 0; step < 7; ++step) {
        // Table index to count: step 0 goes from 1 to 3, step 6 from 13 to 15.
        const int k = 2 * step + 1;
        for (bool forward : {true, false}) {
            // Forward from count k to k + 2; back from k + 2 to k.
            const int from = forward ? k : k + 2, to = forward ? k + 2 : k;
            std::vector<int> expectedFirst, expectedGreen;
            for (int row = 1; row <= int(shields.spells.size()); ++row) {
                const int level = shields.spells[row - 1].level;
                const RowColour a = rowColourFor(level, from), b = rowColourFor(level, to);
                if (a == b)
                    continue;
                (b == RowColour::Green ? expectedGreen : expectedFirst).push_back(row);
                // Guards that sorting: a changed row that is not green must have become known
                // going forward, or gray going back.
                EXPECT_EQ(b, b == RowColour::Green
                                 ? RowColour::Green
                                 : (forward ? RowColour::WindowText : RowColour::Gray));
            }
            // A 0 in the two-place arrays means no row and is dropped, so a step changing one row
            // compares equal to a one-element vector. The order is kept, so table rows must be
            // ascending.
            auto rows = [](const std::array<int, 2> &a) {
                std::vector<int> v;
                for (int r : a)
                    if (r)
                        v.push_back(r);
                return v;
            };
            if (forward) {
                EXPECT_EQ(rows(kProtectionSteps[step].toWindowText), expectedFirst) << step;
                EXPECT_EQ(rows(kProtectionSteps[step].toGreen), expectedGreen) << step;
            } else {
                EXPECT_EQ(rows(kProtectionUndos[step].toGray), expectedFirst) << step;
                EXPECT_EQ(rows(kProtectionUndos[step].toGreen), expectedGreen) << step;
            }
        }
    }
}

TEST(Research, StartingColoursOfEveryProfession)
{
    // Rows known (window text) and within reach (green) in a new plan, as box -> rows.
    struct Start {
        Profession p;
        // A box missing from a map has no row of that colour: box 2 of the Cleric has a known row
        // but no green one, and box 1 of the Arcanist the reverse.
        std::map<int, std::vector<int>> known, green;
    } starts[] = {
        {Profession::Magician,
         {{1, {1}}, {2, {1}}, {3, {1}}, {4, {1}}},
         {{1, {2}}, {2, {2}}, {3, {2, 3}}, {4, {2}}}},
        {Profession::Cleric,
         {{1, {1}}, {2, {1}}, {3, {1}}, {4, {1}}, {5, {1}}},
         {{1, {2}}, {3, {2}}, {4, {2, 3}}, {5, {2, 3}}}},
        {Profession::Mentalist,
         {{1, {1}}, {3, {1}}, {4, {1}}},
         {{1, {2}}, {2, {1}}, {3, {2, 3}}, {4, {2, 3}}}},
        {Profession::Arcanist,
         {{2, {1}}, {3, {1}}, {4, {1}}},
         {{1, {1, 2}}, {2, {2}}, {3, {2, 3}}, {4, {2, 3}}}},
    };
    for (const Start &st : starts) {
        PlanState s = freshPlan(st.p);
        // Goes over kSlots boxes and not just the profession's own, so the box it lacks is checked
        // to be gray as well.
        for (int box = 1; box <= kSlots; ++box)
            for (int row = 1; row <= kRows; ++row) {
                auto has = [&](const std::map<int, std::vector<int>> &m) {
                    auto it = m.find(box);
                    return it != m.end() && std::count(it->second.begin(), it->second.end(), row);
                };
                const RowColour expected = has(st.known)   ? RowColour::WindowText
                                           : has(st.green) ? RowColour::Green
                                                           : RowColour::Gray;
                EXPECT_EQ(s.colour(box, row), expected)
                    << professionName(st.p) << " box " << box << " row " << row;
            }
    }
}

TEST(Research, NewPlanResetsEverythingAndSelectsListOne)
{
    PlanState s = freshPlan(Profession::Cleric);
    // Leaves steps in list 5 but list 3 selected, so the reset has to clear a list other than the
    // selected one.
    selectList(s, 5);
    research(s);
    research(s);
    selectList(s, 3);

    EXPECT_TRUE(newPlan(s, Profession::Cleric)); // list 3 was selected: list 1 becomes selected
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.known, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(s.recorder.empty());
    for (const auto &g : s.spellgot)
        EXPECT_TRUE(g.empty());
    EXPECT_EQ(s.selected, 1);
    EXPECT_TRUE(s.slotShown(5));
    // Covers the fields not checked singly above, such as colours and cursor rows.
    EXPECT_EQ(s, freshPlan(Profession::Cleric));
    EXPECT_FALSE(newPlan(s, Profession::Magician)); // already on list 1: no selection sound
    EXPECT_FALSE(s.slotShown(5));
    EXPECT_EQ(s, freshPlan(Profession::Magician));
}

TEST(Research, SelectionAndTheSpellsOfTheProfessionsLists)
{
    PlanState s = freshPlan(Profession::Magician);
    EXPECT_TRUE(selectList(s, 3));
    EXPECT_EQ(s.selected, 3);
    EXPECT_EQ(s.listSpell(3, 1)->name, "Resist Cold");
    EXPECT_FALSE(selectList(s, 3));
    // Elemental Shields has 11 spells, so row 12 lies just past its end.
    EXPECT_EQ(s.listSpell(3, 12), nullptr);
    EXPECT_EQ(s.listSpell(5, 1), nullptr); // no fifth list

    PlanState c = freshPlan(Profession::Cleric);
    EXPECT_TRUE(selectList(c, 5));
    EXPECT_EQ(c.listSpell(5, 1)->name, "Airwall");

    PlanState a = freshPlan(Profession::Arcanist);
    EXPECT_EQ(a.listSpell(3, 13)->name, "Sign Expl 2");
    EXPECT_EQ(PlanState{}.listSpell(1, 1), nullptr);
}

TEST(Research, RefusalsChangeNothing)
{
    PlanState none;
    EXPECT_EQ(research(none), ResearchOutcome::NoPlan);
    EXPECT_EQ(none, PlanState{});

    // A Magician who researches only Fire Law fills it at level 12; the other lists go on
    // until level 31.
    PlanState s = freshPlan(Profession::Magician);
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(research(s), ResearchOutcome::Taken);
    EXPECT_EQ(s.level, 12);
    PlanState full = s;
    EXPECT_EQ(research(s), ResearchOutcome::ListFull);
    EXPECT_EQ(s, full);
    // Fire Law gave 12 levels, so lists 2 and 4 must supply the other 19. The inner loop also ends
    // when a list is full, and the next one takes over.
    for (int slot : {2, 4}) {
        selectList(s, slot);
        while (s.level < 31 && research(s) == ResearchOutcome::Taken) {
        }
    }
    ASSERT_EQ(s.level, 31);
    // List 3 is untouched and has room, so only the level can be the reason for the refusal. The
    // snapshot comes after the selection because selecting changes the plan.
    selectList(s, 3);
    const PlanState top = s;
    EXPECT_EQ(research(s), ResearchOutcome::MaxLevel);
    EXPECT_EQ(s, top);
}

TEST(Research, StepsTheGamePlayersKnow)
{
    // Mind Attack's first spell needs level 2: the first research reaches it but the cursor
    // stays on row 1, and the next two rows come within reach.
    PlanState m = freshPlan(Profession::Mentalist);
    selectList(m, 2);
    research(m);
    EXPECT_EQ(m.spellgot[1].back(), "Jolts");
    EXPECT_EQ(m.colour(2, 1), RowColour::WindowText);
    EXPECT_EQ(m.colour(2, 2), RowColour::Green);
    EXPECT_EQ(m.colour(2, 3), RowColour::Green);
    EXPECT_EQ(m.listRow[1], 1);

    // Void Law writes three empty entries in a row; the cursor stays on Void Ball 1.
    PlanState a = freshPlan(Profession::Arcanist);
    // A new plan has list 1 selected, so the nine steps go into Void Law. Entries 6 to 8 belong to
    // steps seven to nine, from count 13 up to 19.
    for (int i = 0; i < 9; ++i)
        research(a);
    EXPECT_EQ(a.spellgot[0][0], "Void Spike 1, Void Wall");
    EXPECT_EQ(a.spellgot[0][6], "");
    EXPECT_EQ(a.spellgot[0][7], "");
    EXPECT_EQ(a.spellgot[0][8], "");
    EXPECT_EQ(a.listSpell(1, a.listRow[0])->name, "Void Ball 1");

    // The worked example: Fire Law's first step, then its empty fifth step.
    PlanState f = freshPlan(Profession::Magician);
    research(f);
    EXPECT_EQ(f.colour(1, 2), RowColour::WindowText);
    EXPECT_EQ(f.colour(1, 3), RowColour::Green);
    EXPECT_EQ(f.listRow[0], 2);
    for (int i = 0; i < 4; ++i)
        research(f);
    // Five steps from 1 give 1 + 2 * 5 = 11.
    EXPECT_EQ(f.knownCount(1), 11);
    EXPECT_EQ(f.spellgot[0].back(), "");
    EXPECT_EQ(f.colour(1, 6), RowColour::Green);
    EXPECT_EQ(f.listRow[0], 5);

    // Undoing the fourth Elemental Shields step.
    PlanState e = freshPlan(Profession::Magician);
    selectList(e, 3);
    for (int i = 0; i < 4; ++i)
        research(e);
    // The fourth step gained no spell, but its undo still has work to do: rows 7 and 8 must be
    // gray, and its empty entry must go.
    undo(e);
    EXPECT_EQ(e.resistStep, 3);
    EXPECT_EQ(e.colour(3, 7), RowColour::Gray);
    EXPECT_EQ(e.colour(3, 8), RowColour::Gray);
    EXPECT_EQ(e.colour(3, 6), RowColour::WindowText);
    EXPECT_EQ(e.spellgot[2].size(), 3u);
}

TEST(Undo, TakesStepsBackAcrossListsAndSelectsEach)
{
    PlanState s = freshPlan(Profession::Magician);
    PlanState start = s;
    EXPECT_EQ(undo(s).slot, 0); // nothing to take back
    EXPECT_EQ(s, start);

    research(s); // Fire Law
    selectList(s, 2);
    research(s); // Earth Law
    selectList(s, 1);
    research(s); // Fire Law
    // Selecting a list that has no step in the record makes the first undo change the selection.
    selectList(s, 4);

    UndoOutcome out = undo(s);
    EXPECT_EQ(out.slot, 1);
    EXPECT_TRUE(out.selectionChanged);
    EXPECT_EQ(s.selected, 1);
    // Two Fire Law steps had raised the count to 5; taking one back leaves 3.
    EXPECT_EQ(s.knownCount(1), 3);
    out = undo(s);
    EXPECT_EQ(out.slot, 2);
    EXPECT_EQ(s.selected, 2);
    out = undo(s);
    EXPECT_EQ(out.slot, 1);
    // No reselection is needed here, since the last step undone was in list 1, which a new plan
    // selects.
    EXPECT_EQ(s, start);
}

TEST(Undo, ThirtyOneStepsAndThirtyOneUndosGiveTheStartBack)
{
    std::mt19937 random(31);
    for (const ProfessionInfo &p : professions()) {
        PlanState s = freshPlan(p.profession);
        const PlanState start = s;
        // Runs on the level, not on a number of tries: a full list refuses the step and leaves the
        // level, and another draw follows.
        while (s.level < kMaxLevel) {
            selectList(s, 1 + int(random() % unsigned(p.listCount)));
            research(s);
        }
        expectRecordInvariants(s);
        for (int i = 0; i < kMaxLevel; ++i)
            EXPECT_TRUE(undo(s).undone);
        EXPECT_EQ(undo(s).slot, 0);
        // The last undo selects the list of the first random step, which need not be list 1, so
        // the selection is put back before whole plans are compared.
        selectList(s, 1);
        EXPECT_EQ(s, start) << p.name;
    }
}
