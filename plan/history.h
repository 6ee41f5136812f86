#pragma once

#include "plan/research.h"

namespace quillmark {

// The plan with its undo. Undo is the game's rule (undo in research.h): it reads the research
// record, so it reaches back to level 0 whatever put the plan in place.
class PlanHistory {
public:
    const PlanState &plan() const { return m_plan; }

    // Puts a whole plan in place (replayed from a file, say).
    void reset(PlanState plan);
    // A new plan of `profession`. Returns whether list 1 became selected.
    bool newPlan(Profession profession);
    bool select(int slot);

    // One research step into the selected list.
    ResearchOutcome research();
    UndoOutcome undo();

private:
    PlanState m_plan;
};

} // namespace quillmark
