/*
 * Passes the benchmark library's callbacks on to its default display reporter, while ReportRuns
 * also files the times by benchmark name: median aggregates in one map, single runs in another.
 * medianNs looks in the first map, then works out a median from the second. printTargets gets its
 * figures through medianNs, so it has to come after the runs are reported.
 */
#include "median_reporter.h"

#include <algorithm>
#include <cstdio>

namespace quillmark::bench {
namespace {

double toNs(const benchmark::BenchmarkReporter::Run &run)
{
    // The multiplier is units per second, so the division gives seconds: 2.5 us is 2.5 / 1e6 * 1e9
    // = 2500 ns.
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

// The benchmark's own name, without "/real_time", "/iterations:N" and the like.
std::string baseName(const benchmark::BenchmarkReporter::Run &run)
{
    return run.run_name.function_name;
}

} // namespace

MedianReporter::MedianReporter()
    : m_display(benchmark::CreateDefaultDisplayReporter())
{
}

MedianReporter::~MedianReporter() = default;

bool MedianReporter::ReportContext(const Context &context)
{
    return m_display->ReportContext(context);
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    m_display->ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        if (run.run_type == Run::RT_Aggregate) {
            // Other aggregates, such as the mean, are dropped here.
            if (run.aggregate_name == "median")
                m_median[baseName(run)] = toNs(run);
        } else {
            m_single[baseName(run)].push_back(toNs(run));
        }
    }
}

void MedianReporter::Finalize() { m_display->Finalize(); }

std::optional<double> MedianReporter::medianNs(const std::string &benchmark) const
{
    if (auto it = m_median.find(benchmark); it != m_median.end())
        return it->second;
    // With --benchmark_report_aggregates_only=false and no repetitions there is no aggregate.
    if (auto it = m_single.find(benchmark); it != m_single.end() && !it->second.empty()) {
        // A copy, because nth_element reorders its range and this method is const.
        std::vector<double> times = it->second;
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        // An even count gives the upper middle value: 10, 20, 30, 40 gives 30.
        return times[times.size() / 2];
    }
    return std::nullopt;
}

bool printTargets(const MedianReporter &reporter, const std::vector<Target> &targets)
{
    bool allMet = true;
    std::printf("\nTargets (median real time):\n");
    for (const Target &t : targets) {
        const std::optional<double> ns = reporter.medianNs(t.benchmark);
        if (!ns) {
            std::printf("  %-44s not run\n", t.what);
            continue;
        }
        if (t.limitNs <= 0) {
            std::printf("  %-44s %10s\n", t.what, formatNs(*ns).c_str());
            continue;
        }
        // Strictly under: a median equal to the limit is missed.
        const bool met = *ns < t.limitNs;
        allMet = allMet && met;
        std::printf("  %-44s %10s  (under %s: %s)\n", t.what, formatNs(*ns).c_str(),
                    formatNs(t.limitNs).c_str(), met ? "met" : "MISSED");
    }
    return allMet;
}

std::string formatNs(double ns)
{
    char text[32];
    // The unit is chosen before rounding, so 999.96 prints as "1000.0 ns".
    if (ns < 1e3)
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    else if (ns < 1e6)
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    return text;
}

} // namespace quillmark::bench
