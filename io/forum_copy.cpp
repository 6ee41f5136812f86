/*
 * Builds the text of a plan for pasting into a forum, as BBCode or Markdown: a bold title, a table
 * with one row for each step, and the plan code. Both markups share the same cells, and the `row`
 * helper alone decides how a line of them is written. A plan without steps gets no table, not even
 * its heading.
 */
#include "io/forum_copy.h"

#include "io/plan_code.h"
#include "io/utf8.h"
#include "plan/steps.h"
#include "tables/experience.h"

#include <QStringList>

namespace quillmark {
namespace {

// The total experience of a level as the experience box gives it, without its unit: "5,000".
QString experienceOf(int level)
{
    const std::vector<std::string> lines = experienceLines(level);
    if (lines.empty())
        return {};
    QString total = QString::fromStdString(lines.front());
    // Drops the four characters of the unit, so "5,000 Exp" becomes "5,000"; a line without that
    // ending is kept whole.
    if (total.endsWith(QStringLiteral(" Exp")))
        total.chop(4);
    return total;
}

} // namespace

QString forumCopy(const PlanState &plan, const QString &name, ForumMarkup markup)
{
    const bool bb = markup == ForumMarkup::BBCode;
    const QString title = name + QStringLiteral(" the ") + qs(professionName(plan.profession));
    const QStringList head = {QStringLiteral("Level"), QStringLiteral("List"),
                              QStringLiteral("Spells gained"), QStringLiteral("Experience")};
    auto row = [bb](const QStringList &cells, bool heading) {
        if (!bb)
            return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) +
                   QStringLiteral(" |\n");
        const QString open = heading ? QStringLiteral("[th]") : QStringLiteral("[td]");
        const QString close = heading ? QStringLiteral("[/th]") : QStringLiteral("[/td]");
        // Joining with close and open together puts tags between the cells: "1" and "A" give
        // [tr][td]1[/td][td]A[/td][/tr].
        return QStringLiteral("[tr]") + open + cells.join(close + open) + close +
               QStringLiteral("[/tr]\n");
    };

    QString text =
        bb ? QStringLiteral("[b]%1[/b]\n").arg(title) : QStringLiteral("**%1**\n\n").arg(title);
    const std::vector<StepRow> steps = stepRows(plan);
    if (!steps.empty()) {
        // Markdown takes the lines for a table only with this rule under the heading; its colons
        // align the level and experience to the right.
        text += bb ? QStringLiteral("[table]\n") + row(head, true)
                   : row(head, true) + QStringLiteral("|---:|---|---|---:|\n");
        for (const StepRow &step : steps)
            text += row({QString::number(step.level), qs(step.list), qs(step.gained),
                         experienceOf(step.level)},
                        false);
        if (bb)
            text += QStringLiteral("[/table]\n");
        // The blank line ends the Markdown table, which would otherwise take in the plan code as
        // another row.
        text += u'\n';
    }
    const QString code = planCode(plan);
    text += bb ? QStringLiteral("Plan code: %1\n").arg(code)
               : QStringLiteral("Plan code: `%1`\n").arg(code);
    return text;
}

} // namespace quillmark
