/*
 * Edits the steps of a plan by copying its list of slots, altering the copy and replaying the
 * whole of it from a new plan. Each edit function first checks that the levels it touches exist,
 * then hands the altered slots to withSteps, which either returns the replayed plan or turns the
 * failed step into a refusal. The plan passed in is never altered, and a refused result carries a
 * copy of it. refusalText words a refusal for the player.
 */
#include "plan/edits.h"

#include "plan/replay.h"
#include "plan/steps.h"

#include <utility>
#include <vector>

namespace quillmark {
namespace {

EditResult refused(const PlanState &plan, int level, int slot, EditRefusal::Reason reason)
{
    return {plan, EditRefusal{level, slot, reason}};
}

bool hasStep(const PlanState &plan, int level)
{
    return level >= 1 && level <= int(plan.recorder.size());
}

bool hasList(const PlanState &plan, int slot) { return spellList(plan.profession, slot); }

} // namespace

EditResult withSteps(const PlanState &plan, std::span<const int> slots)
{
    if (!professionInfo(plan.profession))
        return refused(plan, 0, 0, EditRefusal::Reason::NoList);
    // The length first: a plan never passes level 31, whatever its lists.
    if (slots.size() > std::size_t(kMaxLevel))
        return refused(plan, kMaxLevel + 1, slots[kMaxLevel], EditRefusal::Reason::PastMaxLevel);

    ReplayResult r = replay(plan.profession, slots);
    if (r.ok())
        return {std::move(r.plan), std::nullopt};
    // failedStep counts from 1, hence the - 1. It can lie after the edited step: a change at level
    // 3 may fill a list early, so that a kept step at level 9 fails, and the refusal then names
    // level 9.
    const int slot = slots[std::size_t(r.failedStep) - 1];
    switch (r.failure) {
    case ResearchOutcome::ListFull:
        return refused(plan, r.failedStep, slot, EditRefusal::Reason::ListFull);
    case ResearchOutcome::MaxLevel:
        return refused(plan, r.failedStep, slot, EditRefusal::Reason::PastMaxLevel);
    default:
        return refused(plan, r.failedStep, slot, EditRefusal::Reason::NoList);
    }
}

EditResult changeStep(const PlanState &plan, int level, int slot)
{
    if (!hasStep(plan, level))
        return refused(plan, level, slot, EditRefusal::Reason::NoStep);
    if (!hasList(plan, slot))
        return refused(plan, level, slot, EditRefusal::Reason::NoList);
    std::vector<int> slots = plan.recorder;
    slots[std::size_t(level) - 1] = slot;
    return withSteps(plan, slots);
}

EditResult insertStep(const PlanState &plan, int level, int slot)
{
    // One level past the last step is allowed: with 8 steps, level 9 inserts at the end and so
    // appends, while level 10 is refused.
    if (level < 1 || level > int(plan.recorder.size()) + 1)
        return refused(plan, level, slot, EditRefusal::Reason::NoStep);
    if (!hasList(plan, slot))
        return refused(plan, level, slot, EditRefusal::Reason::NoList);
    std::vector<int> slots = plan.recorder;
    slots.insert(slots.begin() + (level - 1), slot);
    return withSteps(plan, slots);
}

EditResult deleteStep(const PlanState &plan, int level)
{
    if (!hasStep(plan, level))
        return refused(plan, level, 0, EditRefusal::Reason::NoStep);
    std::vector<int> slots = plan.recorder;
    slots.erase(slots.begin() + (level - 1));
    return withSteps(plan, slots);
}

namespace {

EditResult swapSteps(const PlanState &plan, int level, int other)
{
    // The refusal names whichever level has no step. Moving level 1 up asks for level 0, and
    // moving the last of 8 steps down asks for level 9; both are refused before any indexing.
    if (!hasStep(plan, level))
        return refused(plan, level, 0, EditRefusal::Reason::NoStep);
    if (!hasStep(plan, other))
        return refused(plan, other, 0, EditRefusal::Reason::NoStep);
    std::vector<int> slots = plan.recorder;
    std::swap(slots[std::size_t(level) - 1], slots[std::size_t(other) - 1]);
    return withSteps(plan, slots);
}

} // namespace

EditResult moveStepUp(const PlanState &plan, int level)
{
    return swapSteps(plan, level, level - 1);
}

EditResult moveStepDown(const PlanState &plan, int level)
{
    return swapSteps(plan, level, level + 1);
}

std::string refusalText(Profession profession, const EditRefusal &refusal)
{
    const std::string level = std::to_string(refusal.level);
    switch (refusal.reason) {
    case EditRefusal::Reason::ListFull:
        return "Level " + level + " cannot research \"" +
               std::string(listName(profession, refusal.slot)) + "\": the list is full by then.";
    case EditRefusal::Reason::PastMaxLevel:
        return "The plan cannot go past level " + std::to_string(kMaxLevel) + ".";
    case EditRefusal::Reason::NoStep:
        return "There is no step at level " + level + ".";
    case EditRefusal::Reason::NoList:
        // NoList stands for two cases, told apart below: without a profession there is no plan at
        // all, otherwise the profession lacks the list.
        break;
    }
    if (!professionInfo(profession))
        return "There is no plan to change.";
    return "A " + std::string(professionName(profession)) + " has no list " +
           std::to_string(refusal.slot) + ".";
}

} // namespace quillmark
