#include "app/step_texts.h"

#include "plan/steps.h"
#include "tables/experience.h"
#include "tables/walls.h"

#include <QStringList>

namespace quillmark {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

QString experienceAt(int level)
{
    const std::vector<std::string> lines = experienceLines(level);
    return lines.empty() ? QString() : QString::fromStdString(lines.front());
}

QString wallsAt(Profession profession, int level)
{
    // The table is written by level ranges, "5-9 = 2 Walls" or "30 = 7 Walls"; a line without
    // a range ("No Walls/Signs") holds at every level.
    const QStringList lines = qs(wallsText(professionName(profession))).split(QLatin1Char('\r'));
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1String(" = "));
        if (eq < 0) {
            if (!line.isEmpty())
                return line;
            continue;
        }
        const QStringList range = line.left(eq).split(QLatin1Char('-'));
        bool okFrom = false, okTo = true;
        const int from = range.front().toInt(&okFrom);
        const int to = range.size() > 1 ? range.back().toInt(&okTo) : from;
        if (okFrom && okTo && level >= from && level <= to)
            return line.mid(eq + 3);
    }
    return {};
}

std::vector<StepTexts> stepTexts(const PlanState &plan)
{
    std::vector<StepTexts> out;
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
