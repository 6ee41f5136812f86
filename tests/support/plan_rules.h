#pragma once

// The rules every plan keeps, for the tests that drive long random sessions on the rules alone and
// through the window.

#include "plan/catalogue.h"
#include "plan/plan_state.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace quillmark {

// The colour of a row by the game's rule, written out here rather than taken from the code.
inline RowColour expectedColour(const Spell *spell, int count)
{
    if (!spell)
        return RowColour::Gray;
    if (spell->level <= count)
        return RowColour::WindowText;
    if (spell->level <= count + 2)
        return RowColour::Green;
    return RowColour::Gray;
}

// What is wrong with the plan, or "" when it keeps every rule.
inline std::string brokenRule(const PlanState &s)
{
    std::ostringstream why;
    const ProfessionInfo *info = professionInfo(s.profession);
    if (!info)
        return "no profession";
    if (int(s.recorder.size()) != s.level)
        why << "Recorder holds " << s.recorder.size() << " entries at level " << s.level << "; ";
    if (s.selected < 1 || s.selected > info->listCount)
        why << "selected slot " << s.selected << "; ";

    int levels = 0;
    int protectionSteps = 0;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const SpellList *list = spellList(s.profession, slot);
        const int count = s.knownCount(slot);
        const int steps = (count - 1) / 2;
        const auto &got = s.spellgot[slot - 1];
        if (count < 1 || count % 2 == 0 || count > (list ? list->highestCount : 1))
            why << "slot " << slot << " count " << count << "; ";
        levels += steps;
        if (int(got.size()) != steps)
            why << "Spellgot" << slot << " holds " << got.size() << " entries at count " << count
                << "; ";
        if (std::count(s.recorder.begin(), s.recorder.end(), slot) != std::ptrdiff_t(got.size()))
            why << "Recorder and Spellgot" << slot << " disagree; ";
        for (std::size_t j = 0; list && j < got.size() && j < list->entries.size(); ++j)
            if (got[j] != list->entries[j])
                why << "Spellgot" << slot << " entry " << j + 1 << " is \"" << got[j] << "\"; ";
        if (list && list->protection)
            protectionSteps = steps;
        else if (list && s.listRow[slot - 1] != std::max(1, rowsReached(*list, count)))
            why << "ListRow" << slot << " is " << s.listRow[slot - 1] << " at count " << count
                << "; ";
        for (int row = 1; row <= kRows; ++row)
            if (s.colour(slot, row) != expectedColour(list ? spellAt(*list, row) : nullptr, count))
                why << "slot " << slot << " row " << row << " has the wrong colour at count "
                    << count << "; ";
    }
    if (levels != s.level)
        why << "the counts add up to " << levels << " steps at level " << s.level << "; ";
    if (s.resistStep != protectionSteps)
        why << "ResistStep " << s.resistStep << " after " << protectionSteps
            << " protection steps; ";
    return why.str();
}

// How the plan after an undo differs from the plan before the step it took back; nothing may.
inline std::string undoDifference(const PlanState &before, const PlanState &now)
{
    if (now == before)
        return {};
    std::ostringstream why;
    why << "level " << now.level << " (was " << before.level << "), selected " << now.selected
        << " (was " << before.selected << "), known";
    for (int slot = 1; slot <= kSlots; ++slot)
        why << ' ' << now.knownCount(slot) << '/' << before.knownCount(slot);
    why << ", colours " << (now.rowColour == before.rowColour ? "same" : "differ") << ", rows "
        << (now.listRow == before.listRow ? "same" : "differ") << ", record "
        << (now.recorder == before.recorder && now.spellgot == before.spellgot ? "same"
                                                                               : "differs");
    return why.str();
}

} // namespace quillmark
