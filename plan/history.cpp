#include "plan/history.h"

#include <utility>

namespace quillmark {
namespace {

// The same plan but for the selected list, which choosing a list changes outside the history.
bool sameSteps(const PlanState &a, PlanState b)
{
    b.selected = a.selected;
    return a == b;
}

} // namespace

void PlanHistory::reset(PlanState plan)
{
    m_plan = std::move(plan);
    m_edits.clear();
    m_redo.clear();
}

bool PlanHistory::restore(PlanState plan, std::vector<Edit> edits, std::vector<Undone> undone)
{
    for (const Undone &u : undone)
        if (!u.edit && u.plan.recorder.empty())
            return false;
    m_plan = std::move(plan);
    m_edits = std::move(edits);
    m_redo = std::move(undone);
    return true;
}

bool PlanHistory::newPlan(Profession profession)
{
    m_edits.clear();
    m_redo.clear();
    return quillmark::newPlan(m_plan, profession);
}

bool PlanHistory::select(int slot) { return selectList(m_plan, slot); }

ResearchOutcome PlanHistory::research()
{
    const ResearchOutcome outcome = quillmark::research(m_plan);
    if (outcome == ResearchOutcome::Taken)
        m_redo.clear();
    return outcome;
}

bool PlanHistory::commit(PlanState edited)
{
    if (sameSteps(m_plan, edited))
        return false;
    m_edits.push_back({m_plan, edited});
    m_plan = std::move(edited);
    m_redo.clear();
    return true;
}

bool PlanHistory::atLastEdit() const
{
    // Research steps after an edit come off again by the game's rule, each giving back the plan
    // before it; so the plan is back at the edit exactly when it has the edit's steps.
    return !m_edits.empty() && sameSteps(m_plan, m_edits.back().after);
}

PlanHistory::Change PlanHistory::nextUndo() const
{
    if (atLastEdit())
        return Change::Edit;
    return m_plan.recorder.empty() ? Change::Nothing : Change::Step;
}

UndoOutcome PlanHistory::undo()
{
    if (atLastEdit()) {
        Edit edit = std::move(m_edits.back());
        m_edits.pop_back();
        // Redo brings back the edit as the player last saw it, with the list then selected.
        m_redo.push_back({m_plan, true});
        UndoOutcome out;
        out.undone = true;
        out.selectionChanged = edit.before.selected != m_plan.selected;
        out.slot = edit.before.selected;
        m_plan = std::move(edit.before);
        return out;
    }
    if (m_plan.recorder.empty())
        return {};
    // The plan as the step left it: the step went into the list then selected, whichever list
    // has been selected since.
    m_redo.push_back({m_plan, false});
    m_redo.back().plan.selected = m_plan.recorder.back();
    return quillmark::undo(m_plan);
}

PlanHistory::Change PlanHistory::nextRedo() const
{
    if (m_redo.empty())
        return Change::Nothing;
    return m_redo.back().edit ? Change::Edit : Change::Step;
}

int PlanHistory::redoSlot() const
{
    if (m_redo.empty())
        return 0;
    const Undone &next = m_redo.back();
    return next.edit ? next.plan.selected : next.plan.recorder.back();
}

bool PlanHistory::redo()
{
    if (m_redo.empty())
        return false;
    Undone next = std::move(m_redo.back());
    m_redo.pop_back();
    if (next.edit)
        m_edits.push_back({m_plan, next.plan});
    m_plan = std::move(next.plan);
    return true;
}

} // namespace quillmark
