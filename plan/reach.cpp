/*
 * Works out which research steps to add to a plan so that a set of ticked spells is gained, and in
 * what order. planReach turns the ticked spells into one chain of further steps per list, merges
 * the chains into a single order, and then reads off the level at which each spell arrives. The
 * two text functions only describe that result, while applyReach appends its steps to the plan's
 * own and replays them all. A result fits only the plan it was worked out from, since its steps
 * are counted from that plan's known counts.
 */
#include "plan/reach.h"

#include "plan/steps.h"

#include <algorithm>
#include <set>

namespace quillmark {
namespace {

// The further steps of one list, with how many ticked spells each of them gains.
struct Chain {
    int slot = 0;
    std::vector<int> gains; // gains[k]: ticked spells gained by the (k + 1)-th further step
    std::size_t next = 0;   // steps already placed
};

std::string plural(int n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string spellNames(Profession profession, const std::vector<SpellRef> &spells)
{
    std::string names;
    for (const SpellRef &s : spells)
        if (const SpellList *list = spellList(profession, s.slot))
            if (const Spell *spell = spellAt(*list, s.row))
                names += (names.empty() ? "" : ", ") + std::string(spell->name);
    return names;
}

} // namespace

ReachPlan planReach(const PlanState &plan, std::span<const SpellRef> ticked)
{
    ReachPlan out;
    out.fromLevel = plan.level;
    const ProfessionInfo *info = professionInfo(plan.profession);
    if (!info)
        return out;

    // The set drops spells ticked twice, which would otherwise count double in the gains. The slot
    // is tested before it is used as an index, and ticks on empty rows are passed over.
    std::set<SpellRef> wanted;
    for (const SpellRef &s : ticked)
        if (s.slot >= 1 && s.slot <= info->listCount && spellAt(*info->lists[s.slot - 1], s.row))
            wanted.insert(s);
    out.ticked = !wanted.empty();

    // Spells the plan already knows count at the level it gained them.
    const std::vector<SpellLevel> levels = spellLevels(plan);
    std::vector<Chain> chains;
    std::vector<std::pair<SpellRef, int>> pending; // spell and the further step of its list
    for (int slot = 1; slot <= info->listCount; ++slot) {
        const SpellList &list = *info->lists[slot - 1];
        // A list starts at count 1 and counts stay odd, each step adding 2: a known count of 5
        // means 2 steps done.
        const int done = (plan.knownCount(slot) - 1) / 2;
        Chain chain{slot, {}, 0};
        for (const SpellRef &s : wanted) {
            if (s.slot != slot)
                continue;
            // The steps still missing, counted from the plan as it stands. With 2 done, a row that
            // takes 5 steps needs 3 more; zero or less means the spell is already gained.
            const int need = stepsToReach(list, s.row) - done;
            if (need <= 0) {
                for (const SpellLevel &l : levels)
                    if (l.slot == s.slot && l.row == s.row)
                        out.reachLevel = std::max(out.reachLevel, l.level.value_or(0));
                continue;
            }
            // The chain grows to the furthest spell needed, so its last entry is at least 1. Steps
            // in between that gain no ticked spell stay 0 but must still be taken.
            if (int(chain.gains.size()) < need)
                chain.gains.resize(std::size_t(need), 0);
            ++chain.gains[std::size_t(need) - 1];
            pending.push_back({s, need});
        }
        if (!chain.gains.empty()) {
            ReachCost cost{slot, int(chain.gains.size()), {}};
            // Keeps the spells that only the list's last step reaches, as they set its cost.
            // pending also holds spells of earlier slots, hence the slot test.
            for (const auto &[s, need] : pending)
                if (s.slot == slot && need == cost.steps)
                    cost.spells.push_back(s);
            out.costs.push_back(cost);
            chains.push_back(std::move(chain));
        }
    }
    std::stable_sort(out.costs.begin(), out.costs.end(),
                     [](const ReachCost &a, const ReachCost &b) { return a.steps > b.steps; });

    // Ordering by the ratio of spells gained to steps spent, a run at a time: for each list
    // the run of its next steps with the best ratio (the shortest such), and of those the best
    // run of any list (the shorter on a tie, then the lower slot). This gives the least sum of
    // the levels at which the ticked spells are gained.
    for (;;) {
        // Each pass places one run of at least one step and moves that chain's next forward, so
        // the loop ends once all chains are used up.
        Chain *best = nullptr;
        std::size_t bestSteps = 0;
        int bestGain = 0;
        for (Chain &c : chains) {
            std::size_t runSteps = 0;
            int runGain = 0, gain = 0;
            for (std::size_t m = 1; c.next + m <= c.gains.size(); ++m) {
                gain += c.gains[c.next + m - 1];
                // Compares gain / m with runGain / runSteps by cross-multiplying, which avoids
                // fractions. For gains 1, 0, 3 the run starts as 1 spell in 1 step; two steps do
                // no better (1 * 1 against 1 * 2), but three do (4 * 1 against 1 * 3), so all
                // three are taken together. The strict comparison keeps the shorter run on a tie.
                if (runSteps == 0 || std::size_t(gain) * runSteps > std::size_t(runGain) * m) {
                    runSteps = m;
                    runGain = gain;
                }
            }
            if (runSteps == 0)
                continue;
            const std::size_t lhs = std::size_t(runGain) * bestSteps;
            const std::size_t rhs = std::size_t(bestGain) * runSteps;
            // A full tie keeps the earlier chain, and chains are in slot order.
            if (!best || lhs > rhs || (lhs == rhs && runSteps < bestSteps)) {
                best = &c;
                bestSteps = runSteps;
                bestGain = runGain;
            }
        }
        if (!best)
            break;
        for (std::size_t i = 0; i < bestSteps; ++i)
            out.steps.push_back(best->slot);
        best->next += bestSteps;
    }

    // The level of each list's k-th further step, and so of the spells it gains.
    std::array<std::vector<int>, kSlots> stepLevel;
    // Each step takes one level. From level 4, steps into slots 2, 1, 2 give slot 2 the levels 5
    // and 7, so a spell needing 2 further steps there is gained at level 7.
    for (std::size_t i = 0; i < out.steps.size(); ++i)
        stepLevel[std::size_t(out.steps[i]) - 1].push_back(out.fromLevel + int(i) + 1);
    for (const auto &[s, need] : pending)
        out.gains.push_back({s, stepLevel[std::size_t(s.slot) - 1][std::size_t(need) - 1]});
    std::stable_sort(out.gains.begin(), out.gains.end(),
                     [](const ReachGain &a, const ReachGain &b) { return a.level < b.level; });
    // The last step gains a ticked spell, and its level is above those of all spells already
    // known, so it replaces the value found above.
    if (!out.steps.empty())
        out.reachLevel = out.fromLevel + int(out.steps.size());
    return out;
}

std::string reachVerdict(Profession profession, const ReachPlan &reach, int byLevel)
{
    if (!reach.ticked)
        return "No spells are ticked: there is nothing to research.";
    byLevel = std::clamp(byLevel, 1, kMaxLevel);
    if (reach.reachLevel <= byLevel)
        return "All ticked spells by level " + std::to_string(reach.reachLevel) + ": " +
               plural(byLevel - reach.reachLevel, "level", "levels") + " to spare.";

    std::string text = "These need " + plural(reach.reachLevel, "level", "levels") + ", " +
                       std::to_string(reach.reachLevel - byLevel) + " more than level " +
                       std::to_string(byLevel) + " allows.";
    // There are no costs when the plan already gains every ticked spell, only later than byLevel.
    if (!reach.costs.empty()) {
        text += "\rThe costliest, by the steps their list needs:";
        for (const ReachCost &c : reach.costs) {
            text += '\r';
            text += spellNames(profession, c.spells);
            text += " (";
            text += listName(profession, c.slot);
            text += "): ";
            text += plural(c.steps, "step", "steps");
        }
    }
    return text;
}

std::string reachOrderText(Profession profession, const ReachPlan &reach)
{
    if (!reach.ticked)
        return {};
    if (reach.steps.empty())
        return "The plan already gains every ticked spell.";
    std::string text =
        "Cheapest first (the fewest levels per ticked spell), so the ticked spells come as early "
        "as they can:";
    // Joins neighbouring steps into the same list, even from separate runs. From level 4, steps
    // into 2, 2, 1 read as levels 5 to 6 and then level 7.
    for (std::size_t i = 0; i < reach.steps.size();) {
        std::size_t end = i;
        while (end < reach.steps.size() && reach.steps[end] == reach.steps[i])
            ++end;
        const int from = reach.fromLevel + int(i) + 1, to = reach.fromLevel + int(end);
        std::vector<SpellRef> gained;
        // A level holds a single step, so the level range alone picks out the spells of this list.
        for (const ReachGain &g : reach.gains)
            if (g.level >= from && g.level <= to)
                gained.push_back(g.spell);
        text += from == to ? "\rLevel " : "\rLevels ";
        text += std::to_string(from);
        if (from != to)
            text += " to " + std::to_string(to);
        text += ": ";
        text += listName(profession, reach.steps[i]);
        text += " (" + spellNames(profession, gained) + ")";
        i = end;
    }
    return text;
}

// The limit of 31 levels is applied here, not in planReach: withSteps refuses a longer plan and
// gives back the old one.
EditResult applyReach(const PlanState &plan, const ReachPlan &reach)
{
    std::vector<int> slots = plan.recorder;
    slots.insert(slots.end(), reach.steps.begin(), reach.steps.end());
    return withSteps(plan, slots);
}

} // namespace quillmark
