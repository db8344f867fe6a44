// tavelle_bench: the app's note operations against baselines at 10k and 100k notes.
// Diagnostic lines go to stderr so the report on stdout stays readable.
#include "backup_benchmarks.h"
#include "calendar_benchmarks.h"
#include "export_benchmarks.h"
#include "cli_benchmarks.h"
#include "editor_benchmarks.h"
#include "import_benchmarks.h"
#include "bench_diary.h"
#include "note_benchmarks.h"
#include "ratio_reporter.h"
#include "scroll_benchmarks.h"
#include "startup_benchmarks.h"
#include "statistics_benchmarks.h"
#ifdef TAVELLE_BENCH_WEBDAV
#include "sync_benchmarks.h"
#include "webdav_benchmarks.h"
#endif

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Another output format than the console one goes through the library's own reporter; the
    // console one is ours, so it takes the colour choice from the same flag the library reads.
    bool console = true;
    bool color = isatty(STDOUT_FILENO) != 0;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strncmp(arg, "--benchmark_format=", 19) == 0 && std::strcmp(arg + 19, "console") != 0)
            console = false;
        if (std::strncmp(arg, "--benchmark_color=", 18) == 0) {
            const char *v = arg + 18;
            color = std::strcmp(v, "true") == 0 || std::strcmp(v, "yes") == 0 || std::strcmp(v, "1") == 0 ||
                    (std::strcmp(v, "auto") == 0 && isatty(STDOUT_FILENO));
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The editor row needs widgets; they draw offscreen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    registerNoteBenchmarks();
    registerStatisticsBenchmarks();
    registerCalendarBenchmarks();
    registerCliBenchmarks();
    registerEditorBenchmarks();
    registerStartupBenchmarks();
    registerScrollBenchmarks();
#ifdef TAVELLE_BENCH_WEBDAV
    registerWebDavBenchmarks();
    registerSyncBenchmarks();
#endif
    registerExportBenchmarks();
    registerBackupBenchmarks(); // a restore drops the prepared diary's trash
    registerImportBenchmarks(); // last: a diary of its own
    if (console) {
        RatioReporter reporter(color ? benchmark::ConsoleReporter::OO_ColorTabular
                                     : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    releaseStartupBenchmarks();
    BenchDiary::instance().release();
    benchmark::Shutdown();
    return 0;
}
