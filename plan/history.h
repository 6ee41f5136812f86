#pragma once

#include "plan/research.h"

#include <vector>

namespace quillmark {

// The plan with its undo and redo. Undo is the game's rule (undo in research.h): it reads the
// research record, so it reaches back to level 0 whatever put the plan in place. Redo brings back
// exactly the plan an undo started from, as the step it took back had left it; a research step
// taken or a new plan started forgets what could be redone.
class PlanHistory {
public:
    const PlanState &plan() const { return m_plan; }

    // Puts a whole plan in place (replayed from a file, say) with nothing to redo.
    void reset(PlanState plan);
    // A new plan of `profession` with nothing to redo. Returns whether list 1 became selected.
    bool newPlan(Profession profession);
    // Selects a list; what can be redone stays.
    bool select(int slot);

    // One research step into the selected list; a step taken forgets what could be redone.
    ResearchOutcome research();
    UndoOutcome undo();

    bool canRedo() const { return !m_redo.empty(); }
    // The list the step that redo brings back went into; 0 when there is nothing to redo.
    int redoSlot() const;
    // Brings back the plan as the last undone step had left it. Returns false when there was
    // nothing to redo.
    bool redo();

private:
    PlanState m_plan;
    // The plan as each undone step had left it, the latest undo last.
    std::vector<PlanState> m_redo;
};

} // namespace quillmark
