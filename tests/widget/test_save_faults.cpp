// Nothing typed is lost when the disk fails: the editor shows why, keeps the text and writes it
// once the fault clears, also for the first note of an empty diary.
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/note_dao.h"
#include "gui/snake_util.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "support/small_disk.h"
#include "utils/await.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/editor/note_saver.h"
#include "widget/unsaved_close_guard.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {
// Long enough that its write needs fresh space on the disk, not only the log's old pages.
const QString kLongText = QString(120000, QChar(u'字'));

void setQueryOnly(bool on)
{
    awaitFuture(AppDB::instance().worker().run([on](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA query_only = %1").arg(on ? 1 : 0));
    }));
}
} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    MarkdownEditorWrapWidget *page = nullptr;
    std::unique_ptr<SmallDisk> disk;

    NoteDao &dao() { return AppDB::instance().noteDao(); }

    MarkdownEditorWrapWidget &open(const NotePtr &note, bool hasRow)
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        page = new MarkdownEditorWrapWidget(*note, hasRow, window.get());
        page->resize(900, 700);
        window->show();
        return *page;
    }

    // Either fault, injected for real: a full file system, or a database that refuses writes.
    bool inject(const QString &fault)
    {
        if (fault == QLatin1String("full")) {
            if (!disk->isMounted())
                return false;
            disk->fill();
        } else {
            setQueryOnly(true);
        }
        return true;
    }
    void clear(const QString &fault)
    {
        if (fault == QLatin1String("full"))
            disk->release();
        else
            setQueryOnly(false);
    }

private slots:
    void init()
    {
        FakePlatform::install();
        disk = std::make_unique<SmallDisk>(Platform::instance().documentsDir(), 6 * 1024 * 1024);
        awaitFuture(AppDB::instance().open());
    }
    void cleanup()
    {
        window.reset();
        page = nullptr;
        AppDB::instance().close();
        disk.reset();
        // Savers kept for a page that went away are done with this diary.
        if (QObject *kept = QCoreApplication::instance()->findChild<QObject *>(QStringLiteral("unsavedNotes")))
            qDeleteAll(kept->children());
    }

    void failedWritesAreShownKeptAndRetried_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full, first note of an empty diary") << "full" << false << "保存失败: 磁盘已满";
        QTest::newRow("disk full, stored note") << "full" << true << "保存失败: 磁盘已满";
        QTest::newRow("read-only, first note of an empty diary") << "readonly" << false << "保存失败: 数据目录只读";
        QTest::newRow("read-only, stored note") << "readonly" << true << "保存失败: 数据目录只读";
    }
    void failedWritesAreShownKeptAndRetried()
    {
        QFETCH(QString, fault);
        QFETCH(bool, hasRow);
        QFETCH(QString, message);
        auto note = std::make_shared<Note>();
        note->id = note->time = 1700000000000;
        note->content = kLongText;
        if (hasRow)
            awaitFuture(dao().insert(*note));
        MarkdownEditorWrapWidget &p = open(note, hasRow);
        QSignalSpy created(p.saver(), &NoteSaver::created);
        QSignalSpy failed(p.saver(), &NoteSaver::failed);
        if (!inject(fault))
            QSKIP(qPrintable("no small disk here: " + disk->error()));

        QTest::keyClick(p.editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(p.editor(), QStringLiteral("xyz"));
        QTRY_VERIFY(p.saver()->hasFailed());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(SnakeUtil::currentMessage(&p), message);
        QVERIFY(NoteSaver::anyFailed());
        QVERIFY(p.note()->content.endsWith(QStringLiteral("xyz")));
        // The bar stays while the fault lasts, past a transient message's time.
        QTest::qWait(SnakeUtil::kDisplayMs + 300);
        QCOMPARE(SnakeUtil::currentMessage(&p), message);
        QVERIFY(!readNote(note->id) || readNote(note->id)->content != p.note()->content);

        // Nothing more is typed: the retry alone writes the text once the fault clears.
        clear(fault);
        QTRY_VERIFY_WITH_TIMEOUT(!p.saver()->isUnsaved(), NoteSaver::kRetryMs * 3);
        QCOMPARE(SnakeUtil::currentMessage(&p), QString());
        QVERIFY(!NoteSaver::anyFailed());
        QCOMPARE(readNote(note->id)->content, p.note()->content);
        QCOMPARE(created.count(), hasRow ? 0 : 1);
        QCOMPARE(awaitFuture(dao().getByTimeDesc()).size(), 1);
    }

    // Another note is opened while this one cannot be written: it is still written later.
    void aPageClosedWhileFailingKeepsRetrying()
    {
        auto note = std::make_shared<Note>();
        note->id = note->time = 1700000000000;
        awaitFuture(dao().insert(*note));
        MarkdownEditorWrapWidget &p = open(note, true);
        setQueryOnly(true);
        QTest::keyClicks(p.editor(), QStringLiteral("kept"));
        QTRY_VERIFY(p.saver()->hasFailed());
        window.reset();
        page = nullptr;
        QVERIFY(NoteSaver::anyFailed());

        setQueryOnly(false);
        QTRY_VERIFY_WITH_TIMEOUT(!NoteSaver::anyFailed(), NoteSaver::kRetryMs * 3);
        QCOMPARE(readNote(note->id)->content, QStringLiteral("kept"));
    }

    void closingAsksOnlyWhileAChangeFailed()
    {
        int asked = 0;
        bool answer = false;
        UnsavedCloseGuard::setAsker([&](QWidget *, const QString &cause) {
            ++asked;
            [&] { QCOMPARE(cause, QStringLiteral("数据目录只读")); }();
            return answer;
        });
        auto note = std::make_shared<Note>();
        note->id = note->time = 1700000000000;
        awaitFuture(dao().insert(*note));
        MarkdownEditorWrapWidget &p = open(note, true);
        new UnsavedCloseGuard(window.get());

        QTest::keyClicks(p.editor(), QStringLiteral("a"));
        QVERIFY(window->close());
        QCOMPARE(asked, 0);

        window->show();
        setQueryOnly(true);
        QTest::keyClicks(p.editor(), QStringLiteral("b"));
        QTRY_VERIFY(p.saver()->hasFailed());
        QVERIFY(!window->close());
        QCOMPARE(asked, 1);
        QVERIFY(window->isVisible());
        answer = true;
        QVERIFY(window->close());
        QCOMPARE(asked, 2);
        setQueryOnly(false);
        UnsavedCloseGuard::setAsker({});
    }

    // A normal quit waits for every queued write, so the last keystroke is on disk.
    void shutdownWaitsForQueuedWrites()
    {
        Note note;
        note.id = note.time = 1700000000000;
        awaitFuture(dao().insert(note));
        for (int i = 0; i < 300; ++i) {
            note.content = QStringLiteral("version %1").arg(i);
            dao().save(note); // not awaited, as the editor does
        }
        QVERIFY(AppDB::instance().shutdown(30000));
        awaitFuture(AppDB::instance().open());
        QCOMPARE(readNote(note.id)->content, QStringLiteral("version 299"));
    }
};

QTEST_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
