// The command line beside the open app: what `tavelle` writes shows in the app's open lists and
// editor within moments, through the same changes the app's own writes take.
#include "app_main.h"
#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "my_app.h"
#include "platform/platform.h"
#include "support/cli_runner.h"
#include "support/fake_platform.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/home_page.h"
#include "widget/time_line/timeline_widget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QMainWindow>
#include <QTest>

class TestCliBesideOpenLists : public QObject {
    Q_OBJECT
    std::unique_ptr<QMainWindow> window;

    TimelineWidget *timeline()
    {
        return qobject_cast<TimelineWidget *>(static_cast<MyApp *>(window->centralWidget())->homePage()->contentPage());
    }
    static QString home() { return Platform::instance().documentsDir(); }

private slots:
    void init()
    {
        FakePlatform::install();
        *HomePage::allNoteListWrap().titleInfo = NoteTitleInfo{std::nullopt, QStringLiteral("全部日记"), 100};
        window = std::make_unique<QMainWindow>();
        window->resize(1400, 800);
        QCOMPARE(AppMain::start(*window), 0);
        window->show();
        // The welcome note, open.
        QTRY_VERIFY(timeline() && timeline()->list()->model()->rowCount() == 1 && timeline()->currentNote());
    }
    void cleanup()
    {
        if (window)
            delete window->takeCentralWidget();
        window.reset();
        AppMain::stop();
    }

    void addTrashAndPurgeShowInTheOpenList()
    {
        const NoteListModel &list = *timeline()->list()->model();
        const CliRun added = runTavelle(home(), {QStringLiteral("add"), QStringLiteral("--title"),
                                                 QStringLiteral("from the shell"), QStringLiteral("typed in a terminal")});
        QVERIFY2(added.exitCode == 0, added.err.constData());
        const qint64 id = QJsonDocument::fromJson(added.out).object().value(QStringLiteral("id")).toInteger();
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 2, 5000);
        QCOMPARE(list.noteAt(0)->id, id);
        QCOMPARE(list.noteAt(0)->title, QStringLiteral("from the shell"));

        const qint64 welcome = list.noteAt(1)->id;
        QCOMPARE(runTavelle(home(), {QStringLiteral("trash"), QString::number(welcome)}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 1, 5000);
        QCOMPARE(runTavelle(home(), {QStringLiteral("purge"), QString::number(id)}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 0, 5000);
    }

    // The note open in the editor, changed from the terminal while the user does nothing there.
    void theOpenNoteShowsTheTerminalsChange()
    {
        const qint64 id = timeline()->currentNote()->id;
        auto *editor = qobject_cast<MarkdownEditorWrapWidget *>(timeline()->notePage());
        QVERIFY(editor);
        const CliRun trashed = runTavelle(home(), {QStringLiteral("trash"), QString::number(id)});
        QVERIFY2(trashed.exitCode == 0, trashed.err.constData());
        // It left the list, and the blank page of an empty diary takes its place.
        QTRY_COMPARE_WITH_TIMEOUT(timeline()->list()->model()->rowCount(), 0, 5000);
        QTRY_VERIFY(timeline()->currentNote() && timeline()->currentNote()->id != id);
    }

    // Each process builds in its own working folder: a backup from the terminal neither uses nor
    // empties the app's, and leaves nothing of its own behind.
    void aBackupBesideTheAppKeepsToItsOwnWorkingFolder()
    {
        const QString mine = AppPath::getTempDir();
        QVERIFY(QFileInfo(mine).absolutePath() == QFileInfo(AppPath::getWorkingRoot()).absoluteFilePath());
        QFile inProgress(mine + QStringLiteral("/archive being built"));
        QVERIFY(inProgress.open(QIODevice::WriteOnly));
        inProgress.write("half an archive");
        inProgress.close();
        QTemporaryDir out;
        const CliRun backup = runTavelle(home(), {QStringLiteral("backup"), out.path()});
        QVERIFY2(backup.exitCode == 0, backup.err.constData());
        QVERIFY(QFileInfo::exists(inProgress.fileName()));
        QCOMPARE(QDir(AppPath::getWorkingRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(mine).fileName()});
    }

    // A restore takes the diary alone: refused while the app has it open, and nothing changes.
    void restoreIsRefusedWhileTheAppIsOpen()
    {
        QTemporaryDir out;
        const CliRun backup = runTavelle(home(), {QStringLiteral("backup"), out.path()});
        QVERIFY2(backup.exitCode == 0, backup.err.constData());
        const QString archive = QString::fromUtf8(backup.out).trimmed();
        const CliRun restore = runTavelle(home(), {QStringLiteral("restore"), archive});
        QCOMPARE(restore.exitCode, 1);
        QVERIFY2(!restore.err.isEmpty(), restore.out.constData());
        QCOMPARE(timeline()->list()->model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestCliBesideOpenLists)
#include "test_cli_beside_open_lists.moc"
