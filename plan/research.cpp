/*
 * Moves a plan one level forward or back. A step adds 2 to the count of the selected list, and the
 * recorder, level, colours and gained text change along with it, so a change to research needs its
 * mirror in undo. The recorder is the stack that undo pops to learn which list to revert.
 * Protection lists take their colours from two tables indexed by the plan's resistStep; other
 * lists work them out from spell levels.
 */
#include "plan/research.h"

namespace quillmark {

// Both protection lists (Elemental Shields, Arcane Protection) hold the same eleven rows, so one
// table per direction serves both.
const std::array<ProtectionStep, 7> kProtectionSteps{{
    {{2, 3}, {4, 5}},
    {{4, 5}, {6, 0}},
    {{6, 0}, {0, 0}},
    {{0, 0}, {7, 8}},
    {{7, 8}, {9, 10}},
    {{9, 10}, {11, 0}},
    {{11, 0}, {0, 0}},
}};

// Entry i swaps the columns of step i: the rows that step turned green go gray, and those it
// turned to window text go back to green.
const std::array<ProtectionUndo, 7> kProtectionUndos{{
    {{4, 5}, {2, 3}},   // ResistStep 1 -> 0
    {{6, 0}, {4, 5}},   // 2 -> 1
    {{0, 0}, {6, 0}},   // 3 -> 2
    {{7, 8}, {0, 0}},   // 4 -> 3
    {{9, 10}, {7, 8}},  // 5 -> 4
    {{11, 0}, {9, 10}}, // 6 -> 5
    {{0, 0}, {11, 0}},  // 7 -> 6
}};

namespace {

void paint(std::array<RowColour, kRows> &colours, const std::array<int, 2> &rows, RowColour c)
{
    for (int row : rows)
        if (row > 0)
            colours[row - 1] = c;
}

// While a list has reached no row the cursor rests on row 1, never on 0.
std::int16_t cursorAt(const SpellList &list, int count)
{
    const int reached = rowsReached(list, count);
    return std::int16_t(reached < 1 ? 1 : reached);
}

} // namespace

ResearchOutcome research(PlanState &plan)
{
    // Every refusal comes before the first write, so a refused call leaves the plan as it was.
    if (!professionInfo(plan.profession))
        return ResearchOutcome::NoPlan;
    if (plan.level >= kMaxLevel)
        return ResearchOutcome::MaxLevel;
    const int n = plan.selected;
    const SpellList *list = spellList(plan.profession, n);
    if (!list)
        return ResearchOutcome::NoPlan;
    const int before = plan.known[n - 1];
    if (before >= list->highestCount)
        return ResearchOutcome::ListFull;

    const int after = before + 2;
    // Counts run 1, 3, 5 and so on, so a count of 3 gives index 1, the list's second entry.
    const int step = (before - 1) / 2; // research steps this list has had
    plan.recorder.push_back(n);
    ++plan.level;
    plan.known[n - 1] = after;

    auto &colours = plan.rowColour[n - 1];
    if (list->protection) {
        const ProtectionStep &s = kProtectionSteps[plan.resistStep];
        paint(colours, s.toWindowText, RowColour::WindowText);
        paint(colours, s.toGreen, RowColour::Green);
        ++plan.resistStep;
    } else {
        // Only rows the new count concerns change: counts only grow, so the others are right.
        for (std::size_t r = 0; r < list->spells.size(); ++r) {
            // Going from 1 to 3 recolours levels 2 to 5: 2 and 3 are now reached, 4 and 5 come
            // within the next step.
            const int level = list->spells[r].level;
            if (level > before && level <= after + 2)
                colours[r] = rowColourFor(level, after);
        }
        plan.listRow[n - 1] = cursorAt(*list, after);
    }
    plan.spellgot[n - 1].push_back(list->entries[step]);
    return ResearchOutcome::Taken;
}

UndoOutcome undo(PlanState &plan)
{
    UndoOutcome out;
    if (plan.recorder.empty())
        return out;
    const int n = plan.recorder.back();
    out.slot = n;
    out.selectionChanged = selectList(plan, n);
    plan.recorder.pop_back();
    if (plan.known[n - 1] <= 1)
        return out;

    plan.spellgot[n - 1].pop_back();
    const int count = plan.known[n - 1] -= 2;
    --plan.level;

    const SpellList *list = spellList(plan.profession, n);
    auto &colours = plan.rowColour[n - 1];
    if (list->protection && plan.resistStep > 0) {
        const ProtectionUndo &u = kProtectionUndos[plan.resistStep - 1];
        paint(colours, u.toGray, RowColour::Gray);
        paint(colours, u.toGreen, RowColour::Green);
        --plan.resistStep;
    } else {
        for (std::size_t r = 0; r < list->spells.size(); ++r)
            colours[r] = rowColourFor(list->spells[r].level, count);
        plan.listRow[n - 1] = cursorAt(*list, count);
    }
    out.undone = true;
    return out;
}

} // namespace quillmark
