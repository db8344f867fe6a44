// "导出" on the cloud page, clicked as a user would over a real diary: the dialog (answered),
// the folder chooser (scripted), the export with its progress row, and the message bar.
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "cloud/chain_control.h"
#include "exchange/export/export_service.h"
#include "exchange/export/export_set.h"
#include "gui/snake_util.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/note_seed.h"
#include "utils/await.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/cloud/export_dialog.h"
#include "widget/cloud/export_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

// Runs the export from button to finished file with the two questions to the user answered in
// advance: ExportDialog::answer supplies the request and scriptedFolders the target. Both must be
// set before the button is clicked. init() stores a fixed clock and 300 notes, which make the file
// name and the number of exported notes predictable. Results are checked in the message bar and in
// the folder itself, so leftovers and overwritten files are noticed. The last test uses the dialog
// directly, without an export.
class TestExportCard : public QObject
{
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // A new folder for each test, so a listing shows only what that test's export left there.
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<CloudWidget> page;
    // Filled from inside the answer hook. One object runs all the tests, so init() empties it.
    QList<QList<Category>> offered; // what the dialog was given

    ExportPanel *panel() const { return page->findChild<ExportPanel *>(); }
    QString message() const { return SnakeUtil::currentMessage(page.get()); }

private slots:
    void init()
    {
        platform = &FakePlatform::install();
        // The export names its file after this time: 2024-06-01 20:15 becomes
        // Tavelle-2024-06-01-2015.
        platform->fixedNow = QDateTime(QDate(2024, 6, 1), QTime(20, 15)).toMSecsSinceEpoch();
        DevaDiru::instance().setHome(platform->documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        Category c;
        c.id = 5;
        c.categoryName = QStringLiteral("工作");
        storeCategories({c});
        QList<Note> notes;
        // Note i lies i hours before the fixed time. Odd numbers get category 5 and even ones -1,
        // so exactly 150 of the 300 belong to "工作".
        for (int i = 1; i <= 300; ++i)
            notes << seedNote({.id = i,
                               .time = platform->fixedNow - i * 3600000LL,
                               .title = QStringLiteral("第%1篇").arg(i),
                               .content = QStringLiteral("内容 %1").arg(i),
                               .categoryId = i % 2 ? 5 : -1});
        storeNotes(notes);
        out = std::make_unique<QTemporaryDir>();
        offered.clear();
        // Created after the notes and the category are stored, so the page starts on a filled
        // diary.
        page = std::make_unique<CloudWidget>();
        page->resize(1180, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    void cleanup()
    {
        // The hook is static and may hold `this`, so it is dropped after each test.
        ExportDialog::answer = {};
        page.reset();
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    void exportsIntoChosenFolder()
    {
        // Called in place of the dialog with the categories it would have offered. Returning a
        // request stands for "确定".
        ExportDialog::answer = [this](const QList<Category> &categories) {
            offered << categories;
            ExportRequest r;
            r.format = ExportFormat::Html;
            r.categoryId = 5;
            return std::optional<ExportRequest>(r);
        };
        platform->scriptedFolders << out->path();
        // Takes the name the export would choose first, which forces it to the next free one,
        // ending in "-2".
        writeFile(out->path() + QStringLiteral("/Tavelle-2024-06-01-2015.html"), "an earlier export");
        QVERIFY(!panel()->progressRow()->isVisible());
        panel()->exportButton()->click();
        QTRY_COMPARE(message(), QStringLiteral("已导出 150 篇日记: Tavelle-2024-06-01-2015-2.html"));
        QVERIFY(panel()->exportButton()->isEnabled());
        QVERIFY(!panel()->progressRow()->isVisible());
        // The dialog was opened once and was given just the one stored category, with no extra
        // entry for notes without one.
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().size(), 1);
        QCOMPARE(offered.first().first().categoryName, QStringLiteral("工作"));
        // The earlier file stays as it was.
        QCOMPARE(readFile(out->path() + QStringLiteral("/Tavelle-2024-06-01-2015.html")),
                 QByteArray("an earlier export"));
        const QByteArray html = readFile(out->path() + QStringLiteral("/Tavelle-2024-06-01-2015-2.html"));
        // Note 1 is in category 5 and note 2 is not, so this shows the filter at work. "第2篇"
        // cannot match "第12篇" by accident, because "第" must stand directly before the 2.
        QVERIFY(html.contains("第1篇") && !html.contains("第2篇"));
    }

    // While it runs: the button waits, the row shows "取消", which stops it and leaves nothing.
    void cancelStopsTheExport()
    {
        ExportDialog::answer = [](const QList<Category> &) {
            ExportRequest r;
            r.format = ExportFormat::Pdf;
            return std::optional<ExportRequest>(r);
        };
        // A writer that works until it is told to stop, so the click always comes in time.
        ExportWriters::install(ExportFormat::Pdf, [](const ExportSet &set, const QString &path, ChainControl &control) {
            // Leaves something in the folder before the cancel, so the empty listing at the end
            // proves that it was cleaned up.
            writeFile(path, "partial");
            // Progress runs up to the last entry and starts over, so it stays within range however
            // long the click takes. The remainder needs at least one entry, which the notes from
            // init() provide.
            for (qint64 i = 0; !control.isCancelled(); i = (i + 1) % set.entries.size()) {
                control.setProgress(i, set.entries.size());
                QThread::msleep(5);
            }
            // Leaves by exception once cancelled. A plain return would look like a finished
            // export.
            control.throwIfCancelled();
        });
        platform->scriptedFolders << out->path();
        panel()->exportButton()->click();
        // Retried, since the dialog and the chooser are answered before the service starts.
        QTRY_VERIFY(panel()->service()->isRunning());
        QVERIFY(!panel()->exportButton()->isEnabled());
        QTRY_VERIFY(panel()->progressRow()->isVisible());
        panel()->progressRow()->cancelButton()->click();
        QTRY_COMPARE(message(), QStringLiteral("已取消导出"));
        QVERIFY(panel()->exportButton()->isEnabled());
        // Hidden files are listed as well, so a temporary file with a leading dot would also fail
        // the check.
        QCOMPARE(QDir(out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void chooserCancelledDoesNothing()
    {
        // The dialog is accepted with a default request, so it is the folder chooser alone that
        // ends the export here.
        ExportDialog::answer = [](const QList<Category> &) { return std::optional<ExportRequest>(ExportRequest{}); };
        panel()->exportButton()->click(); // no folder scripted: the chooser is cancelled
        QTRY_VERIFY(panel()->exportButton()->isEnabled());
        QVERIFY(!panel()->service()->isRunning());
        // Cancelling is the user's own choice, so it is not reported as an error or as a cancelled
        // export.
        QCOMPARE(message(), QString());
    }

    // The dialog itself: a range is taken only when ticked, and never backwards.
    void dialogChoices()
    {
        Category c;
        c.id = 9;
        c.categoryName = QStringLiteral("家");
        ExportDialog dialog({c});
        QCOMPARE(dialog.formatBox()->count(), 4);
        // The positions in the box are part of what is tested: index 2 must give Pdf in the
        // request.
        dialog.formatBox()->setCurrentIndex(2);
        // Index 1 is the category passed in, with id 9, so the entry at index 0 is not one of the
        // diary's own categories.
        dialog.categoryBox()->setCurrentIndex(1);
        QVERIFY(!dialog.fromEdit()->isEnabled());
        ExportRequest r = dialog.request();
        QCOMPARE(r.format, ExportFormat::Pdf);
        QCOMPARE(r.categoryId, std::optional<qint64>(9));
        // The date fields hold some date even while disabled, so the request must leave both ends
        // empty until the range is ticked.
        QVERIFY(!r.from && !r.to);
        dialog.rangeBox()->setChecked(true);
        dialog.fromEdit()->setDate(QDate(2024, 3, 1));
        // From 1 March to 1 February runs backwards, so "确定" is disabled; moving the end to 31
        // March enables it again without touching the start.
        dialog.toEdit()->setDate(QDate(2024, 2, 1));
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.toEdit()->setDate(QDate(2024, 3, 31));
        QVERIFY(dialog.okButton()->isEnabled());
        r = dialog.request();
        QCOMPARE(r.from, std::optional<QDate>(QDate(2024, 3, 1)));
        QCOMPARE(r.to, std::optional<QDate>(QDate(2024, 3, 31)));
    }
};

QTEST_MAIN(TestExportCard)
#include "test_export_card.moc"
