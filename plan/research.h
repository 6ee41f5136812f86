#pragma once

#include "plan/plan_state.h"

namespace quillmark {

enum class ResearchOutcome {
    Taken,    // one level up, into the selected list
    MaxLevel, // at level 31: the window tells the player
    ListFull, // the selected list is at its highest count: refused without a word
    NoPlan,   // no profession chosen, or no list selected
};

// One research step into the selected list.
ResearchOutcome research(PlanState &plan);

struct UndoOutcome {
    bool undone = false;           // a step was taken back (the window refreshes and clicks)
    bool selectionChanged = false; // the step's list was selected first, with its sound
    int slot = 0;                  // the list the step had gone into; 0 when the record was empty
};

// Takes back the last research step, whichever list it went into, after selecting that list.
UndoOutcome undo(PlanState &plan);

// How a protection-list step recolours its box, indexed by ResistStep before the step.
struct ProtectionStep {
    std::array<int, 2> toWindowText; // row numbers, 0 = none
    std::array<int, 2> toGreen;
};
struct ProtectionUndo {
    std::array<int, 2> toGray;
    std::array<int, 2> toGreen;
};
extern const std::array<ProtectionStep, 7> kProtectionSteps;
extern const std::array<ProtectionUndo, 7> kProtectionUndos; // indexed by ResistStep - 1

} // namespace quillmark
