// Reading plans out of pasted text and files: a real post, and texts of 64 KiB shaped to make a
// reader that looks back or looks ahead do the most work it can. Each one must read in well under
// 10 ms; the work grows with the length of the text alone.

#include "median_reporter.h"
#include "sample_plans.h"

#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "support/worst_texts.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace quillmark;

namespace {

// A forum post as players write them: talk, then a quoted plan of level 31, then more talk, to
// 64 KiB.
QString realPost()
{
    const PlanState plan = bench::samplePlan(Profession::Magician, kMaxLevel);
    QString quoted;
    for (const QString &line : researchLines(plan))
        quoted += QStringLiteral("> ") + line + u'\n';
    const QString talk = QStringLiteral("Thanks, I will try it on the next map tonight!\n");
    return test::filled(QStringLiteral("Bob wrote:\n> Ann the Magician\n") + quoted, talk);
}

void readText(benchmark::State &state, const QString &text, bool html)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(html ? readPlanFromClipboardText(QString(), text)
                                      : readPlanFromClipboardText(text));
    state.counters["chars"] = double(text.size());
}

// The same post from a file's bytes, as Windows-1252.
void BM_ReadPostFile64KiB(benchmark::State &state)
{
    const QByteArray bytes = realPost().toLatin1();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPlanText(bytes, QStringLiteral("Post.txt")));
}
BENCHMARK(BM_ReadPostFile64KiB)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const std::vector<test::WorstText> worst = test::worstTexts();
    std::vector<std::string> names;
    names.reserve(worst.size());
    benchmark::RegisterBenchmark("BM_ReadPost64KiB", readText, realPost(), false)
        ->Unit(benchmark::kMicrosecond);
    for (const test::WorstText &w : worst) {
        names.push_back(std::string("BM_Read") + w.name);
        benchmark::RegisterBenchmark(names.back().c_str(), readText, w.text, w.html)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // "Well under 10 ms": a fifth of that for the post a player pastes, and half for the worst.
    std::vector<bench::Target> targets = {
        {"64 KiB post, pasted", "BM_ReadPost64KiB", 2e6},
        {"64 KiB post, from a file", "BM_ReadPostFile64KiB", 2e6},
    };
    for (std::size_t i = 0; i < worst.size(); ++i)
        targets.push_back({worst[i].name, names[i].c_str(), 5e6});
    bench::printTargets(reporter, targets);
    benchmark::Shutdown();
    return 0;
}
