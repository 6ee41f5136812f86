// A long seeded random session on one plan: new plans of every profession, list selections,
// research and undo in any order. After every action the plan must keep the rules of the
// research record and of the row colours, and every undo must give back the plan exactly as it
// was before the step it takes back.

#include "plan/research.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace quillmark;

namespace {

constexpr int kActions = 100'000;
constexpr std::uint32_t kSeed = 0x5eed31;

// The colour of a row by the game's rule, written out here rather than taken from the code.
RowColour expectedColour(const Spell *spell, int count)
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
std::string brokenRule(const PlanState &s)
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
std::string undoDifference(const PlanState &before, const PlanState &now)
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

} // namespace

TEST(Stress, RandomSessionKeepsTheRulesAndUndoRestoresEveryStep)
{
    std::mt19937 random(kSeed);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    const auto all = professions();

    PlanState s;
    newPlan(s, all[0].profession);
    std::vector<PlanState> beforeStep; // the plan before each step still in the record
    int researchPercent = 45;
    std::array<int, 4> outcomes{}; // Taken, MaxLevel, ListFull, undo with an empty record

    for (int i = 0; i < kActions; ++i) {
        const PlanState before = s;
        const int listCount = professionInfo(s.profession)->listCount;
        const int roll = below(100);
        std::ostringstream action;
        std::string problem;

        if (roll < 1) {
            const ProfessionInfo &p = all[std::size_t(below(int(all.size())))];
            action << "new " << p.name;
            newPlan(s, p.profession);
            beforeStep.clear();
            // Some plans mostly climb, others mostly go back and forth.
            researchPercent = 30 + below(31);
        } else if (roll < 1 + researchPercent) {
            const int n = s.selected;
            action << "research slot " << n << " at level " << s.level;
            const SpellList *list = spellList(s.profession, n);
            const ResearchOutcome expected = s.level >= kMaxLevel ? ResearchOutcome::MaxLevel
                                             : s.knownCount(n) >= list->highestCount
                                                 ? ResearchOutcome::ListFull
                                                 : ResearchOutcome::Taken;
            const ResearchOutcome outcome = research(s);
            if (outcome != expected)
                problem = "outcome " + std::to_string(int(outcome)) + ", expected " +
                          std::to_string(int(expected));
            else if (outcome != ResearchOutcome::Taken && s != before)
                problem = "a refused step changed the plan";
            else if (outcome == ResearchOutcome::Taken &&
                     (s.level != before.level + 1 || s.knownCount(n) != before.knownCount(n) + 2 ||
                      s.recorder.back() != n))
                problem = "the step did not go into the selected list";
            if (outcome == ResearchOutcome::Taken)
                beforeStep.push_back(before);
            ++outcomes[std::size_t(outcome == ResearchOutcome::Taken      ? 0
                                   : outcome == ResearchOutcome::MaxLevel ? 1
                                                                          : 2)];
        } else if (roll < 21 + researchPercent) {
            action << "undo at level " << s.level;
            const UndoOutcome out = undo(s);
            if (beforeStep.empty()) {
                ++outcomes[3];
                if (out.slot != 0 || out.undone || s != before)
                    problem = "undo with an empty record did something";
            } else {
                const PlanState &was = beforeStep.back();
                if (out.slot != was.selected || !out.undone ||
                    out.selectionChanged != (before.selected != was.selected))
                    problem = "undo reported slot " + std::to_string(out.slot) +
                              (out.undone ? "" : ", not undone") +
                              (out.selectionChanged ? ", selection changed" : ", selection kept") +
                              "; expected slot " + std::to_string(was.selected);
                else
                    problem = undoDifference(was, s);
                beforeStep.pop_back();
            }
        } else {
            const int slot = 1 + below(listCount);
            action << "select slot " << slot;
            const bool changed = selectList(s, slot);
            if (changed != (before.selected != slot) || s.selected != slot)
                problem = "the selection went wrong";
        }

        if (problem.empty())
            problem = brokenRule(s);
        if (problem.empty() && int(beforeStep.size()) != s.level)
            problem = "the record and the steps taken disagree";
        ASSERT_TRUE(problem.empty())
            << "action " << i << " (" << action.str() << ", " << professionName(s.profession)
            << ", seed " << kSeed << "): " << problem;
    }

    // The session must have met every case, or it proves less than it seems to.
    for (std::size_t k = 0; k < outcomes.size(); ++k)
        EXPECT_GT(outcomes[k], 0) << "case " << k << " never came up";
}
