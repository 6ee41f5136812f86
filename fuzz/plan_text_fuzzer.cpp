// The plan file's text for any name the name box could return and any plan the rules can reach.
// Besides crashes, hangs and sanitizer reports it stops on a broken rule:
// - for a name the check accepts, the file has exactly its lines: the name line, one line per
//   research step, the empty line, each ending in CR LF, and no other CR or LF anywhere;
// - the name line is the name in Windows-1252 followed by " the " and the profession;
// - the lossy flag is set exactly when a character of the name has no Windows-1252 byte.
//
// Input: [profession] [steps: list slots to research, one byte each, up to a 0 byte] name (UTF-8)

#include "io/cp1252.h"
#include "io/plan_file.h"
#include "plan/catalogue.h"
#include "plan/plan_state.h"
#include "plan/research.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmark;

namespace {

[[noreturn]] void fail(const char *rule, const QString &name, const QByteArray &text)
{
    std::fprintf(stderr, "broken rule: %s\n  name \"%s\"\n  text \"%s\"\n", rule,
                 name.toUtf8().constData(), text.toPercentEncoding(" ").constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr Profession kProfessions[] = {Profession::Magician, Profession::Cleric,
                                           Profession::Mentalist, Profession::Arcanist};
    PlanState plan;
    if (!newPlan(plan, kProfessions[data[0] % 4]))
        return 0;
    std::size_t at = 1;
    for (; at < size && data[at] != 0; ++at) {
        selectList(plan, 1 + data[at] % kSlots);
        research(plan);
    }
    ++at;
    const QString name = at < size ? QString::fromUtf8(reinterpret_cast<const char *>(data + at),
                                                       qsizetype(size - at))
                                   : QString();

    bool lossy = false;
    const QByteArray text = planFileText(plan, name, &lossy);
    if (text != planFileText(plan, name))
        fail("the text does not depend on asking for the lossy flag", name, text);
    bool nameLossy = false;
    const QByteArray nameBytes = toWindows1252(name, &nameLossy);
    if (lossy != nameLossy)
        fail("the lossy flag tells whether the name lost characters", name, text);
    const std::string_view profession = professionName(plan.profession);
    const QByteArray nameLine =
        nameBytes + " the " + QByteArray(profession.data(), qsizetype(profession.size())) + "\r\n";
    if (!text.startsWith(nameLine))
        fail("the first line is the name and the profession", name, text);

    if (!checkPlanName(name).ok())
        return 0;
    const qsizetype lines = qsizetype(plan.recorder.size()) + 2;
    if (text.count("\r\n") != lines || text.count('\r') != lines || text.count('\n') != lines)
        fail("an accepted name gives exactly the plan's lines", name, text);
    if (!text.endsWith("\r\n\r\n"))
        fail("the text ends in the empty line", name, text);
    return 0;
}
