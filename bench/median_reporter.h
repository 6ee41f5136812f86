#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::bench {

// Hands every result to the reporter the command line chose (--benchmark_format) and keeps the
// median real time of each benchmark, so that a program can set benchmarks against each other
// and against their targets once all of them have run. Without --benchmark_repetitions the one
// run stands in for the median.
class MedianReporter : public benchmark::BenchmarkReporter {
public:
    MedianReporter();
    ~MedianReporter() override;

    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // Nanoseconds of real time per iteration; nothing when the benchmark did not run (filtered
    // out, or skipped with an error).
    std::optional<double> medianNs(const std::string &benchmark) const;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    std::map<std::string, double> m_median;
    std::map<std::string, std::vector<double>> m_single;
};

// One line per target: the median, the limit, and whether it was met. Returns whether all that
// ran were met; a benchmark that did not run is listed as such and does not count.
struct Target {
    const char *what;
    const char *benchmark;
    double limitNs; // 0: no limit, the figure is shown for information
};
bool printTargets(const MedianReporter &reporter, const std::vector<Target> &targets);

// "1.23 us", "456 ns", "7.8 ms".
std::string formatNs(double ns);

} // namespace quillmark::bench
