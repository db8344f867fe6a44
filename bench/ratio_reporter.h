#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The console report followed by one table that sets each "op/ours" beside its baseline
// "op/<baseline>" of the same note count, with the ratios ours / baseline of the real time and
// of the process CPU time; an "op/encrypted" row is set beside "op/ours" the same way. With
// repetitions the median stands for each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Times {
        double real = -1; // seconds per iteration; -1 while not measured
        double cpu = -1;
    };
    struct Pair {
        std::string baselineName;
        Times ours;
        Times baseline;
        Times encrypted;
    };
    // Keyed by (operation, note count) in the order first seen.
    std::map<std::pair<std::string, std::string>, Pair> m_pairs;
    std::vector<std::pair<std::string, std::string>> m_order;
};
