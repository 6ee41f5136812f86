#pragma once

#include "plan/research.h"

#include <vector>

namespace quillmark {

// The plan with its undo and redo. Undo of a research step is the game's rule (undo in
// research.h): it reads the research record, so it reaches back to level 0 whatever put the plan
// in place. A whole-plan edit (a step changed, inserted, deleted or moved, steps appended) is one
// entry of its own: undo puts back exactly the plan before it, whatever that edit did to the
// record. Redo brings back exactly the plan an undo started from; a research step taken, an edit
// or a new plan forgets what could be redone.
class PlanHistory {
public:
    // What the next undo takes back, or the next redo brings back.
    enum class Change {
        Nothing,
        Step, // one research step
        Edit, // a whole-plan edit
    };

    const PlanState &plan() const { return m_plan; }

    // Puts a whole plan in place (replayed from a file, say) with no edits to undo and nothing
    // to redo.
    void reset(PlanState plan);
    // A new plan of `profession` with nothing to redo. Returns whether list 1 became selected.
    bool newPlan(Profession profession);
    // Selects a list; what can be undone and redone stays.
    bool select(int slot);

    // One research step into the selected list; a step taken forgets what could be redone.
    ResearchOutcome research();
    // Puts `edited` in place as one entry: the next undo gives back the plan as it is now. Returns
    // false, changing nothing, when `edited` has the same steps as the plan (then only its
    // selection could differ, which is no edit).
    bool commit(PlanState edited);

    Change nextUndo() const;
    // Takes back the last edit, or else the last research step by the game's rule. For an edit,
    // `slot` is the list selected in the plan put back.
    UndoOutcome undo();

    Change nextRedo() const;
    bool canRedo() const { return !m_redo.empty(); }
    // Forgets what could be redone, as a research step taken does.
    void forgetRedo() { m_redo.clear(); }
    // The list the step that redo brings back went into, or the list selected in the edited plan
    // it brings back; 0 when there is nothing to redo.
    int redoSlot() const;
    // Brings back the plan as the last undone step or edit had left it. Returns false when there
    // was nothing to redo.
    bool redo();

    // What the history holds, so that it can be kept and brought back whole (after a crash).
    struct Edit {
        PlanState before;
        PlanState after;
    };
    struct Undone {
        PlanState plan; // as the step or edit left it; a step's has that step last in its record
        bool edit = false;
    };
    const std::vector<Edit> &edits() const { return m_edits; }
    const std::vector<Undone> &undone() const { return m_redo; }
    // Puts back a history that edits() and undone() gave. Returns false, changing nothing, when
    // an undone step has no step in its record.
    bool restore(PlanState plan, std::vector<Edit> edits, std::vector<Undone> undone);

private:
    // Whether the last edit is what the plan stands on: nothing since but steps taken and undone
    // again, or a list chosen.
    bool atLastEdit() const;

    PlanState m_plan;
    // The edits that can be undone, the latest last.
    std::vector<Edit> m_edits;
    // What each undo took back, the latest undo last.
    std::vector<Undone> m_redo;
};

} // namespace quillmark
