// The module of `export --format pdf`: the PDF writer needs Qt Gui, which no other command loads.
// It runs a QGuiApplication on the offscreen platform, so no display is needed.
#include "cli_main.h"
#include "export_command.h"

#include "print/pdf_export.h"

#include <QGuiApplication>
#include <type_traits>

extern "C" QCoreApplication *tavelle_cli_print_application(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

extern "C" int tavelle_cli_print_run(const CliArgs &args, CliSession &session)
{
    PdfExport::install();
    return runExportCommand(args, session);
}

static_assert(std::is_same_v<decltype(&tavelle_cli_print_application), TavelleCliPrintApplication>);
static_assert(std::is_same_v<decltype(&tavelle_cli_print_run), TavelleCliPrintRun>);
