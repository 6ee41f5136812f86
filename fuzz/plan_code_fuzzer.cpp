// The plan code reader on any text, and every copy of the plans it reads. Besides crashes, hangs
// and sanitizer reports it stops on a broken rule:
// - a code that reads gives a plan the rules allow, and the code of that plan is the code read
//   (in capitals): two codes never give one plan, and one code never gives two;
// - the code, the plan file text and both forum copies of that plan read back to the same plan;
// - a code that is refused says so with its line, and gives no plan.
//
// Input: the text (UTF-8), as it would be pasted.

#include "io/cp1252.h"
#include "io/forum_copy.h"
#include "io/plan_code.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmark;

namespace {

[[noreturn]] void fail(const char *rule, const QString &detail)
{
    std::fprintf(stderr, "broken rule: %s\n  detail %s\n", rule, detail.toUtf8().constData());
    std::abort();
}

void readsBack(const QString &text, const PlanState &plan, const char *rule)
{
    const PlanRead read = readPlanFromClipboardText(text);
    if (!read.ok() || !(read.plan == plan))
        fail(rule, text + QStringLiteral("\n  error ") + read.error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<FoundCode> found = findPlanCode(text);
    if (!found)
        return 0;
    if (!found->fault.isEmpty()) {
        if (!(found->plan == PlanState{}))
            fail("a refused code gives no plan", found->fault);
        return 0;
    }
    const PlanState &plan = found->plan;
    if (plan.profession == Profession::None || plan.level != int(plan.recorder.size()))
        fail("a code gives a plan the rules allow", found->code.toString());
    const QString code = planCode(plan);
    if (code != found->code.toString().toUpper())
        fail("the plan's code is the code read",
             code + QStringLiteral(" for ") + found->code.toString());
    readsBack(code, plan, "the code reads back to its plan");
    readsBack(fromWindows1252(planFileText(plan, QStringLiteral("Fuzz"))), plan,
              "the plan file text reads back to the plan");
    readsBack(forumCopy(plan, QStringLiteral("Fuzz"), ForumMarkup::BBCode), plan,
              "the BBCode copy reads back to the plan");
    readsBack(forumCopy(plan, QStringLiteral("Fuzz"), ForumMarkup::Markdown), plan,
              "the Markdown copy reads back to the plan");
    return 0;
}
