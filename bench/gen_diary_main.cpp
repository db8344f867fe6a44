// gen_diary: fills the note database of a diary home with generated notes, to try the app with a
// large diary (run the app with TAVELLE_HOME=DIR afterwards).
#include "diary_generator.h"
#include "diary_writer.h"

#include "dao/app_db.h"
#include "platform/headless_platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>

// Returns 0 on success, 1 when opening or writing throws, and 2 when the arguments are unusable.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gen_diary"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes generated notes into DIR/databases/note.db (created when missing). The same --notes and "
        "--seed always give the same notes; writing them twice into one diary fails on the repeated ids."));
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Diary home folder."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption notesOption(QStringLiteral("notes"), QStringLiteral("How many notes to write."),
                                         QStringLiteral("N"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Generator seed (default fixed)."),
                                        QStringLiteral("S"));
    parser.addOptions({homeOption, notesOption, seedOption});
    // Handles --help and unknown options itself by ending the program, so the checks below only
    // see options that parsed.
    parser.process(app);

    // A missing --notes yields an empty string, which fails to convert, so the option is required
    // without a separate check.
    bool notesOk = false;
    const int count = parser.value(notesOption).toInt(&notesOk);
    // Starts true because the conversion runs only when --seed is given; the default seed must
    // pass the check below.
    bool seedOk = true;
    const quint64 seed =
        parser.isSet(seedOption) ? parser.value(seedOption).toULongLong(&seedOk) : DiaryGenerator::kDefaultSeed;
    // Zero notes is accepted: the database is still opened, and nothing is inserted.
    if (!parser.isSet(homeOption) || parser.value(homeOption).isEmpty() || !notesOk || count < 0 || !seedOk) {
        std::fputs("usage: gen_diary --home DIR --notes N [--seed S]\n", stderr);
        return 2;
    }

    try {
        // The home folder is handed over only through the platform, so it must be installed before
        // the database is opened.
        Platform::install(std::make_unique<HeadlessPlatform>(parser.value(homeOption)));
        AppDB::instance().open().waitForFinished();
        QElapsedTimer timer;
        // Started after the open, so the printed time covers generating and writing the notes.
        timer.start();
        writeDiary(AppDB::instance().worker(), DiaryGenerator::generate(count, seed));
        std::printf("wrote %d notes to %s in %.1f s\n", count, qPrintable(AppDB::databasePath()),
                    double(timer.elapsed()) / 1000.0);
        AppDB::instance().close();
    } catch (const std::exception &e) {
        AppDB::instance().close();
        std::fprintf(stderr, "gen_diary: %s\n", e.what());
        return 1;
    }
    return 0;
}
