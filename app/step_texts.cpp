/*
 * Converts a plan's step rows and the level tables from UTF-8 strings into display text, with
 * stepTexts calling both per-level lookups for each row and nothing kept between calls.
 */
#include "app/step_texts.h"

#include "io/utf8.h"
#include "plan/steps.h"
#include "tables/experience.h"
#include "tables/walls.h"

#include <QStringList>

namespace quillmark {
QString experienceAt(int level)
{
    const std::vector<std::string> lines = experienceLines(level);
    // front() on an empty vector is undefined, so a level without lines gives an empty text
    // instead.
    return lines.empty() ? QString() : QString::fromStdString(lines.front());
}

QString wallsAt(Profession profession, int level)
{
    return qs(wallsFor(professionName(profession), level));
}

std::vector<StepTexts> stepTexts(const PlanState &plan)
{
    std::vector<StepTexts> out;
    // Experience depends on the row's level alone, walls also on the plan's profession.
    for (const StepRow &row : stepRows(plan))
        out.push_back({row.level, row.slot, qs(row.list), qs(row.gained), experienceAt(row.level),
                       wallsAt(plan.profession, row.level)});
    return out;
}

QString planCaption(const PlanState &plan)
{
    if (!professionInfo(plan.profession))
        return QStringLiteral("No plan");
    return QStringLiteral("%1 plan, level %2")
        .arg(qs(professionName(plan.profession)))
        .arg(plan.level);
}

} // namespace quillmark
