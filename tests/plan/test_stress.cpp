// A long seeded random session on one plan: new plans of every profession, list selections,
// research and undo in any order. After every action the plan must keep the rules of the
// research record and of the row colours, and every undo must give back the plan exactly as it
// was before the step it takes back.

#include "plan/research.h"
#include "support/plan_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace quillmark;

namespace {

constexpr int kActions = 100'000;
constexpr std::uint32_t kSeed = 0x5eed31;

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
