#include "plan/history.h"

#include <utility>

namespace quillmark {

void PlanHistory::reset(PlanState plan) { m_plan = std::move(plan); }

bool PlanHistory::newPlan(Profession profession) { return quillmark::newPlan(m_plan, profession); }

bool PlanHistory::select(int slot) { return selectList(m_plan, slot); }

ResearchOutcome PlanHistory::research() { return quillmark::research(m_plan); }

UndoOutcome PlanHistory::undo() { return quillmark::undo(m_plan); }

} // namespace quillmark
