/*
 * Sets two plans side by side, level by level and then spell by spell. The spell part is filled
 * only when both plans have the same profession, and ends in a stable sort by how much the plans
 * disagree.
 */
#include "plan/compare.h"

#include <algorithm>
#include <cstdlib>

namespace quillmark {

PlanComparison comparePlans(const PlanState &first, const PlanState &second)
{
    PlanComparison out;
    out.sameProfession = first.profession == second.profession;

    const std::vector<StepRow> a = stepRows(first), b = stepRows(second);
    const std::size_t levels = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < levels; ++i) {
        LevelPair pair{int(i) + 1, {}, {}, false};
        pair.first.level = pair.second.level = pair.level;
        if (i < a.size())
            pair.first = a[i];
        if (i < b.size())
            pair.second = b[i];
        pair.differs = pair.first.list != pair.second.list ||
                       pair.first.gained != pair.second.gained ||
                       (i >= a.size()) != (i >= b.size());
        out.levels.push_back(pair);
    }
    if (!out.sameProfession)
        return out;

    // The profession is the same here, so entry i of both vectors is the same spell and one index
    // serves both.
    const std::vector<SpellLevel> la = spellLevels(first), lb = spellLevels(second);
    for (std::size_t i = 0; i < la.size(); ++i) {
        SpellPair pair{la[i].slot, la[i].row, la[i].spell, la[i].level, lb[i].level, {}};
        if (pair.first && pair.second)
            pair.difference = *pair.second - *pair.first;
        out.spells.push_back(pair);
    }
    // Tests that a difference is present, not its value: a spell both plans gain at level 7 has
    // difference 0 and belongs to group 1.
    auto group = [](const SpellPair &p) {
        return p.difference ? 1 : (p.first || p.second) ? 0 : 2;
    };
    std::stable_sort(out.spells.begin(), out.spells.end(),
                     [&](const SpellPair &x, const SpellPair &y) {
                         if (group(x) != group(y))
                             return group(x) < group(y);
                         // Outside group 1 the difference is empty, so spells tie and keep their
                         // order.
                         return x.difference && std::abs(*x.difference) > std::abs(*y.difference);
                     });
    return out;
}

} // namespace quillmark
