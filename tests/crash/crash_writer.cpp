// The writing half of the crash trials (crash_trials.py): saves notes the way the editor does
// (one whole-row NoteDao::save per change, the same note edited again and again) and writes the
// settings and user boxes, printing a line for every write once it is committed. The driver kills
// it with SIGKILL at a random moment and then checks that everything printed is still there.
//
//   crash_writer HOME write FIRST_SEQ SEED   writes until killed; prints "note ID SEQ", "setting SEQ", "user SEQ"
//   crash_writer HOME check                  opens the boxes and the database; prints "setting N", "user N"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "platform/headless_platform.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

namespace {

void report(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The text of edit `seq`: its number first (the driver reads it back), then filler of a varying
// size so rows grow, shrink and move between pages.
QString contentOf(qint64 seq, QRandomGenerator &random)
{
    const int filler = int(random.bounded(1 << 14));
    return QStringLiteral("edit %1 ").arg(seq) + QString(filler, QChar(u'日'));
}

int write(qint64 seq, quint32 seed)
{
    QRandomGenerator random(seed);
    DevaDiru &store = DevaDiru::instance();
    NoteDao &dao = AppDB::instance().noteDao();
    Note note;
    for (;; ++seq) {
        // Like the editor: a new note now and then, otherwise the open note changed again.
        if (random.bounded(8) == 0)
            note = Note();
        note.content = contentOf(seq, random);
        note.title = QStringLiteral("t%1").arg(seq);
        awaitFuture(dao.save(note));
        report(QStringLiteral("note %1 %2").arg(note.id).arg(seq));
        if (seq % 5 == 0) {
            store.putDayGoal(int(seq));
            report(QStringLiteral("setting %1").arg(seq));
        }
        if (seq % 7 == 0) {
            UserInfo user;
            user.userId = seq;
            user.nickname = QStringLiteral("user %1").arg(seq);
            store.putUser(user);
            report(QStringLiteral("user %1").arg(seq));
        }
    }
}

int check()
{
    const std::optional<UserInfo> user = DevaDiru::instance().getUser();
    report(QStringLiteral("setting %1").arg(DevaDiru::instance().getDayGoal()));
    report(QStringLiteral("user %1").arg(user ? user->userId : -1));
    for (const QString &note : DevaDiru::instance().recoveryNotes())
        report(QStringLiteral("repaired ") + note);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: crash_writer HOME write FIRST_SEQ SEED | crash_writer HOME check\n", stderr);
        return 2;
    }
    Platform::install(std::make_unique<HeadlessPlatform>(args.at(1)));
    try {
        DevaDiru::instance().setHome(Platform::instance().documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        const int result = args.at(2) == QLatin1String("write") && args.size() >= 5
                               ? write(args.at(3).toLongLong(), args.at(4).toUInt())
                               : check();
        AppDB::instance().close();
        DevaDiru::instance().close();
        return result;
    } catch (...) {
        std::fprintf(stderr, "crash_writer: %s\n", errorText(std::current_exception()).toUtf8().constData());
        return 1;
    }
}
