#pragma once

#include "plan/plan_state.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quillmark {

// Plan codes: a whole plan (the profession and the list of every step) in 25 characters that
// survive any chat, "QM1-" and 21 letters and digits, such as "QM1-1600000000000000000SN".
// docs/plan-code.md describes the format so that other tools can read and write it. The check
// in the last two characters catches every code with one character wrong, and a code with a
// character missing or cut short has the wrong length; either is refused, never read as another
// plan.

// The code of `plan` (of a profession); "" for no plan.
QString planCode(const PlanState &plan);

// A plan code found in a text, read or refused.
struct FoundCode {
    qsizetype at = 0; // where it begins in the text
    QStringView code; // as the text writes it, "QM1-" and what follows it up to the next blank
    PlanState plan;   // the plan, replayed through the rules, when `fault` is empty
    QString fault;    // why the code gives no plan, in words for the player
};

// The first plan code in `text`: "QM", a version digit and "-" (in any case, not within a word),
// and the letters and digits that follow. Nothing when the text holds none.
std::optional<FoundCode> findPlanCode(QStringView text);

} // namespace quillmark
