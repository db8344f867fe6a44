/*
 * Gathers times while the benchmarks report and prints them as a Markdown table at the end.
 * ReportRuns files each usable run under its operation and arguments, then hands all runs on to
 * the console report. Finalize walks those keys in the order they first appeared and writes a row
 * where both sides were measured. Times are held in seconds, so sides registered with different
 * units still compare.
 */
#include "ratio_reporter.h"

#include <cstdio>
#include <ostream>

namespace {

std::string formatSeconds(double s)
{
    // 0.0005 becomes "500.0 µs", 0.25 becomes "250.00 ms" and 2 becomes "2.00 s".
    char buf[32];
    if (s < 1e-3)
        std::snprintf(buf, sizeof buf, "%.1f µs", s * 1e6);
    else if (s < 1)
        std::snprintf(buf, sizeof buf, "%.2f ms", s * 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

std::string formatRatio(double r)
{
    // 1.234 becomes "1.23×" and 12.6 becomes "13×".
    char buf[32];
    std::snprintf(buf, sizeof buf, r < 10 ? "%.2f×" : "%.0f×", r);
    return buf;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        // With repetitions the median stands for the benchmark; a single run stands for itself.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
            continue;
        // The single repetitions are passed over, as their median arrives as an aggregate.
        if (run.run_type == Run::RT_Iteration && run.repetitions > 1)
            continue;
        const std::string &function = run.run_name.function_name;
        // Names without a slash, such as "memory_store_loaded", have no partner and stay out of
        // the table.
        const auto slash = function.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string op = function.substr(0, slash);
        const std::string side = function.substr(slash + 1);
        const auto key = std::make_pair(op, run.run_name.args);
        // Checked before m_pairs[key] below creates the entry, so each key enters the order once.
        if (!m_pairs.count(key))
            m_order.push_back(key);
        Pair &pair = m_pairs[key];
        // The adjusted times are in the run's own unit: 2.5 ms divided by 1000 gives 0.0025 s.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        const Times times{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
        if (side == "ours") {
            pair.ours = times;
        } else if (side == "encrypted") {
            pair.encrypted = times;
        } else {
            pair.baseline = times;
            pair.baselineName = side;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    std::ostream &out = GetOutputStream();
    out << "\n| operation | N | baseline | ours real | baseline real | ratio real | ours CPU | baseline CPU | "
           "ratio CPU |\n|---|---:|---|---:|---:|---:|---:|---:|---:|\n";
    const auto row = [&out](const std::string &op, const std::string &n, const std::string &baselineName,
                             const Times &ours, const Times &baseline) {
        // Drops a row with an unmeasured side, still at -1, and keeps the divisions below away
        // from zero.
        if (ours.real < 0 || baseline.real <= 0 || baseline.cpu <= 0)
            return;
        out << "| " << op << " | " << n << " | " << baselineName << " | " << formatSeconds(ours.real) << " | "
            << formatSeconds(baseline.real) << " | " << formatRatio(ours.real / baseline.real) << " | "
            << formatSeconds(ours.cpu) << " | " << formatSeconds(baseline.cpu) << " | "
            << formatRatio(ours.cpu / baseline.cpu) << " |\n";
    };
    for (const auto &key : m_order) {
        const Pair &p = m_pairs[key];
        row(key.first, key.second, p.baselineName, p.ours, p.baseline);
        row(key.first + " encrypted", key.second, "ours", p.encrypted, p.ours);
    }
    out.flush();
    ConsoleReporter::Finalize();
}
