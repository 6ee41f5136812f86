#include "plan/history.h"

#include <utility>

namespace quillmark {

void PlanHistory::reset(PlanState plan)
{
    m_plan = std::move(plan);
    m_redo.clear();
}

bool PlanHistory::newPlan(Profession profession)
{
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

UndoOutcome PlanHistory::undo()
{
    if (m_plan.recorder.empty())
        return {};
    // The plan as the step left it: the step went into the list then selected, whichever list
    // has been selected since.
    m_redo.push_back(m_plan);
    m_redo.back().selected = m_plan.recorder.back();
    return quillmark::undo(m_plan);
}

int PlanHistory::redoSlot() const { return m_redo.empty() ? 0 : m_redo.back().recorder.back(); }

bool PlanHistory::redo()
{
    if (m_redo.empty())
        return false;
    m_plan = std::move(m_redo.back());
    m_redo.pop_back();
    return true;
}

} // namespace quillmark
