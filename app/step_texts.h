#pragma once

#include "plan/plan_state.h"

#include <QString>
#include <vector>

namespace quillmark {

// One level of a plan as the steps window and the plan's picture write it.
struct StepTexts {
    int level = 0;
    int slot = 0;
    QString list;       // the list the step went into
    QString gained;     // what it gained: the spells joined by ", ", or "" for nothing
    QString experience; // the level's total experience, "930,000 Exp"
    QString walls;      // the walls (or signs) the level allows, "3 Walls"
};

inline const QString kGainedNothing = QStringLiteral("nothing");

std::vector<StepTexts> stepTexts(const PlanState &plan);

// The experience box's first line for `level`: its total experience. "" outside 1 to 31.
QString experienceAt(int level);

// The walls-and-ruins line that covers `level`, without its range: "1 Wall", "3 Walls/Signs",
// "No Walls/Signs". "" where no line covers the level (level 31, or no profession).
QString wallsAt(Profession profession, int level);

// "Magician plan, level 9", or "No plan" before a profession is chosen.
QString planCaption(const PlanState &plan);

} // namespace quillmark
