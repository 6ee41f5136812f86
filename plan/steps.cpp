/*
 * Turns a plan's record of researched lists into readable rows and spell levels, without changing
 * the plan. The recorder holds one slot per level, so a position in it plus 1 is the level.
 * Matching the n-th use of a slot with that list's n-th entry or n-th step tells what was gained
 * and when.
 */
#include "plan/steps.h"

#include "plan/research.h"

#include <algorithm>

namespace quillmark {

std::string_view listName(Profession profession, int slot)
{
    const SpellList *list = spellList(profession, slot);
    if (!list)
        return {};
    std::string_view name = list->caption;
    // For a caption of blanks alone the search returns npos; the min caps that at the length and
    // leaves an empty name.
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    return name;
}

// A level 6 spell takes 6 / 2 = 3 steps, at count 7, and a level 5 spell takes 2, at count 5.
int stepsToReach(const SpellList &list, int row)
{
    const Spell *spell = spellAt(list, row);
    if (!spell || spell->level <= 1)
        return 0;
    if (list.protection) {
        for (std::size_t step = 0; step < kProtectionSteps.size(); ++step)
            for (int r : kProtectionSteps[step].toWindowText)
                if (r == row)
                    return int(step) + 1;
    }
    // After s steps the count is 2s + 1.
    return spell->level / 2;
}

std::vector<StepRow> stepRows(const PlanState &plan)
{
    std::vector<StepRow> rows;
    rows.reserve(plan.recorder.size());
    std::array<std::size_t, kSlots> used{};
    for (const int slot : plan.recorder) {
        StepRow row{int(rows.size()) + 1, slot, listName(plan.profession, slot), {}};
        if (slot >= 1 && slot <= kSlots) {
            const auto &entries = plan.spellgot[slot - 1];
            if (used[slot - 1] < entries.size())
                row.gained = entries[used[slot - 1]];
            ++used[slot - 1];
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<SpellLevel> spellLevels(const PlanState &plan)
{
    std::vector<SpellLevel> levels;
    const ProfessionInfo *info = professionInfo(plan.profession);
    if (!info)
        return levels;
    for (int slot = 1; slot <= info->listCount; ++slot) {
        // The level of each step of this list, first step first.
        std::vector<int> stepLevels;
        for (std::size_t i = 0; i < plan.recorder.size(); ++i)
            if (plan.recorder[i] == slot)
                stepLevels.push_back(int(i) + 1);

        const SpellList &list = *info->lists[slot - 1];
        for (int row = 1; row <= int(list.spells.size()); ++row) {
            SpellLevel entry{slot, row, &list.spells[row - 1], {}};
            const int steps = stepsToReach(list, row);
            // With recorder {1, 1, 2}, list 1 has step levels {1, 2}: a row needing 2 steps gets
            // level 2, and one needing 3 keeps no level.
            if (steps == 0)
                entry.level = 0;
            else if (steps <= int(stepLevels.size()))
                entry.level = stepLevels[steps - 1];
            levels.push_back(entry);
        }
    }
    return levels;
}

} // namespace quillmark
