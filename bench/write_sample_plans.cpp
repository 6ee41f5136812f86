// Writes the plans measure-actions.sh opens: DIR/plan.txt, a Magician plan at level 31 whose
// steps take the lists in turn from list 1, and DIR/other.txt, the same from list 2, which
// differs from it at every level.

#include "sample_plans.h"

#include "io/plan_file.h"

#include <QFile>
#include <QString>
#include <cstdio>

using namespace quillmark;

namespace {

bool write(const QString &path, const PlanState &plan, const QString &name)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(planFileText(plan, name)) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool ok =
        write(dir + QStringLiteral("/plan.txt"), bench::samplePlan(Profession::Magician, kMaxLevel),
              QStringLiteral("Ann")) &&
        write(dir + QStringLiteral("/other.txt"),
              bench::samplePlan(Profession::Magician, kMaxLevel, 2), QStringLiteral("Bea"));
    if (!ok)
        std::fprintf(stderr, "cannot write the plans into %s\n", argv[1]);
    return ok ? 0 : 1;
}
