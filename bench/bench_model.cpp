// The plan rules on their own: no window, no Qt except for the plan file text.

#include "median_reporter.h"
#include "sample_plans.h"

#include "io/plan_file.h"
#include "plan/research.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace quillmark;

namespace {

// A state researched to 31 cannot take another step, and one undone to 0 has nothing left to
// take back, so a step cannot simply be repeated on one state. The single-step benchmarks
// therefore work through a batch of level-30 (or level-31) plans, one step each, and refill the
// batch with the clock stopped; stopping the clock once per batch costs about a nanosecond per
// step. Refilling copies into plans that have been used before, so the record's vectors have
// room for the step, as they mostly have in the program. ResearchThenUndo alternates the two on
// one plan with the clock running.
constexpr benchmark::IterationCount kBatch = 1000;

void fillBatch(std::vector<PlanState> &batch, const PlanState &plan)
{
    batch.resize(std::size_t(kBatch));
    for (PlanState &p : batch)
        p = plan;
}

// Fire Law, selected, at count 17 of 25 after the 30 steps: a step there recolours rows, moves
// the cursor and records a spell, which is the most any step does.
void BM_ResearchStep(benchmark::State &state)
{
    const PlanState level30 = bench::samplePlan(Profession::Magician, 30);
    std::vector<PlanState> batch;
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        fillBatch(batch, level30);
        state.ResumeTiming();
        for (PlanState &plan : batch)
            benchmark::DoNotOptimize(research(plan));
    }
    if (batch.front().level != 31)
        state.SkipWithError("the research step was refused");
}
BENCHMARK(BM_ResearchStep);

// Undo at level 31 takes back a Fire Law step: it selects the list and recolours all its rows.
void BM_Undo(benchmark::State &state)
{
    PlanState level31 = bench::samplePlan(Profession::Magician, 30);
    research(level31);
    std::vector<PlanState> batch;
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        fillBatch(batch, level31);
        state.ResumeTiming();
        for (PlanState &plan : batch)
            benchmark::DoNotOptimize(undo(plan));
    }
    if (batch.front().level != 30)
        state.SkipWithError("the undo did nothing");
}
BENCHMARK(BM_Undo);

void BM_ResearchThenUndo(benchmark::State &state)
{
    PlanState plan = bench::samplePlan(Profession::Magician, 30);
    for (auto _ : state) {
        benchmark::DoNotOptimize(research(plan));
        benchmark::DoNotOptimize(undo(plan));
    }
    if (plan.level != 30 || research(plan) != ResearchOutcome::Taken)
        state.SkipWithError("the plan did not come back to level 30");
}
BENCHMARK(BM_ResearchThenUndo);

// A whole plan in one plan object, as the window keeps it: new, 31 steps spread over the lists,
// then 31 undos back to the start.
void BM_Plan31StepsAnd31Undos(benchmark::State &state)
{
    PlanState plan;
    for (auto _ : state) {
        newPlan(plan, Profession::Magician);
        int slot = 1;
        while (plan.level < kMaxLevel) {
            selectList(plan, slot);
            research(plan);
            slot = slot % 4 + 1;
        }
        while (undo(plan).slot != 0) {
        }
        benchmark::DoNotOptimize(plan);
    }
    if (!plan.recorder.empty())
        state.SkipWithError("the undos did not empty the record");
}
BENCHMARK(BM_Plan31StepsAnd31Undos);

void BM_PlanFileText31(benchmark::State &state)
{
    const PlanState plan = bench::samplePlan(Profession::Magician, kMaxLevel);
    const QString name = QStringLiteral("Christopher");
    for (auto _ : state)
        benchmark::DoNotOptimize(planFileText(plan, name));
    state.counters["bytes"] = double(planFileText(plan, name).size());
}
BENCHMARK(BM_PlanFileText31);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printTargets(reporter, {
                                      {"research step (model)", "BM_ResearchStep", 1000},
                                      {"undo (model)", "BM_Undo", 1000},
                                  });
    benchmark::Shutdown();
    return 0;
}
