/*
 * Holds the basic operations on a plan: starting it, selecting a list and looking up its spells.
 * newPlan resets every field, so nothing of the earlier plan survives, but an unknown profession
 * is refused before anything is touched.
 */
#include "plan/plan_state.h"

namespace quillmark {

bool PlanState::slotShown(int slot) const
{
    return slot >= 1 && (slot < kSlots || profession == Profession::Cleric);
}

const Spell *PlanState::listSpell(int slot, int row) const
{
    const SpellList *list = spellList(profession, slot);
    return list ? spellAt(*list, row) : nullptr;
}

int rowsReached(const SpellList &list, int count)
{
    // Rows are in order of required level.
    int reached = 0;
    // Stops at the first row out of reach: with required levels 1, 3 and 6, a count of 5 gives 2.
    while (std::size_t(reached) < list.spells.size() && list.spells[reached].level <= count)
        ++reached;
    return reached;
}

bool selectList(PlanState &plan, int slot)
{
    if (slot < 1 || slot > kSlots)
        return false;
    const bool changed = plan.selected != slot;
    plan.selected = slot;
    return changed;
}

bool newPlan(PlanState &plan, Profession profession)
{
    if (!professionInfo(profession))
        return false;
    plan.resistStep = 0;
    plan.level = 0;
    plan.known.fill(1);
    plan.listRow.fill(1);
    plan.profession = profession;
    plan.recorder.clear();
    for (auto &entries : plan.spellgot)
        entries.clear();

    // Compared before the overwrite, or the change could not be reported.
    const bool changed = plan.selected != 1;
    plan.selected = 1;

    // Every row starts gray but those a new character knows or can reach with one research.
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto &colours = plan.rowColour[slot - 1];
        colours.fill(RowColour::Gray);
        // With count 1, level 1 is known, levels 2 and 3 are green and higher ones gray.
        if (const SpellList *list = spellList(profession, slot))
            for (std::size_t r = 0; r < list->spells.size(); ++r)
                colours[r] = rowColourFor(list->spells[r].level, 1);
    }
    return changed;
}

} // namespace quillmark
