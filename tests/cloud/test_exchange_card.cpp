// The cloud page's import and export card: "导入" from a chosen file or folder, its progress row
// and the outcome in the message bar, over a real diary.
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "exchange/import/import_service.h"
#include "gui/snake_util.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "utils/await.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/cloud/exchange_card.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The fixtures are read from the source tree, so TAVELLE_SOURCE_DIR must be set for the tests that
// use them.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("TAVELLE_SOURCE_DIR") + QStringLiteral("/tests/exchange/fixtures/") + name;
}
// Counts what is stored in the database, independent of the numbers the message bar reports.
int noteCount() { return int(awaitFuture(AppDB::instance().noteDao().noteRepository.all()).size()); }
} // namespace

// Triggers the import actions with scripted chooser answers, waits for the text in the message bar
// and then counts the stored notes, so a message that claims more or less than was written is
// caught. init() gives each test an open diary and a visible page without the rest of the app. The
// script must be set before the action is triggered, because the chooser takes its answer from it.
// Imports go on after the trigger returns, so their results are awaited with retrying checks.
class TestExchangeCard : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // Owned here, unlike a page inside the app, and destroyed in cleanup() while the diary is
    // still open.
    std::unique_ptr<CloudWidget> page;
    // Holds input files written by a test; the folder is removed when the pointer is replaced or
    // destroyed.
    std::unique_ptr<QTemporaryDir> work;

    ExchangeCard *card() const { return page->exchangeCard(); }
    QString message() const { return SnakeUtil::currentMessage(page.get()); }

private slots:
    void init()
    {
        // The platform comes first because it supplies the documents folder, and the page last
        // because it works on the open databases.
        platform = &FakePlatform::install();
        DevaDiru::instance().setHome(platform->documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        work = std::make_unique<QTemporaryDir>();
        page = std::make_unique<CloudWidget>();
        page->resize(1180, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    void cleanup()
    {
        // The page goes before the databases close, so nothing in it can still use them.
        page.reset();
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    void importsAChosenFileAndSaysHowItWent()
    {
        QVERIFY(card());
        QCOMPARE(card()->importButton()->text(), QStringLiteral("导入"));
        QVERIFY(!card()->progressRow()->isVisible());
        // The button offers a file or a folder.
        QTest::mouseClick(card()->importButton(), Qt::LeftButton);
        auto *menu = card()->findChild<QMenu *>();
        QTRY_VERIFY(menu && menu->isVisible());
        // The menu is put away again and the actions are triggered directly, so the test does not
        // depend on where the entries lie.
        menu->hide();

        // The outer list holds one answer per chooser and the inner one the files picked in it:
        // here one chooser with one file.
        platform->scriptedFiles = {{fixture("jrnl/journal.json")}};
        QSignalSpy running(card()->importService(), &ImportService::runningChanged);
        card()->importFileAction()->trigger();
        // Two changes are one full run: started, then finished. Created before the trigger, the
        // spy cannot miss the first.
        QTRY_COMPARE(running.size(), 2);
        QTRY_COMPARE(message(), QStringLiteral("已导入 2 篇日记, 新建 1 个分类"));
        QVERIFY(card()->importButton()->isEnabled());
        QCOMPARE(noteCount(), 2);

        // Again: nothing new.
        platform->scriptedFiles = {{fixture("jrnl/journal.json")}};
        card()->importFileAction()->trigger();
        // The same file again adds nothing: both entries are recognised, so the count stays at 2
        // instead of growing to 4.
        QTRY_COMPARE(message(), QStringLiteral("没有新的日记: 2 篇已导入过"));
        QCOMPARE(noteCount(), 2);
    }

    void importsAChosenFolder()
    {
        platform->scriptedFolders = {fixture("rednotebook")};
        card()->importFolderAction()->trigger();
        QTRY_COMPARE(message(), QStringLiteral("已导入 3 篇日记, 新建 1 个分类"));
        QCOMPARE(noteCount(), 3);
    }

    void aCancelledChooserDoesNothing()
    {
        card()->importFileAction()->trigger();
        card()->importFolderAction()->trigger();
        // There is no signal to wait for when nothing should happen, so a short wait gives a
        // wrongly started import time to show itself.
        QTest::qWait(50);
        QVERIFY(!card()->importService()->isRunning());
        QCOMPARE(message(), QString());
    }

    void badInputIsToldInWords()
    {
        const QString bad = work->path() + "/broken.json";
        // Well-formed JSON whose only entry has a date that cannot be read, so the failure comes
        // from the content and not from parsing.
        writeFile(bad, "{\"tags\":{},\"entries\":[{\"title\":\"t\",\"body\":\"b\",\"date\":\"someday\"}]}");
        platform->scriptedFiles = {{bad}};
        card()->importFileAction()->trigger();
        QTRY_VERIFY(message().startsWith(QStringLiteral("导入失败: 无法导入 broken.json: ")));
        // The message has to point at the exact field, so the user can find the bad entry in a
        // long file.
        QVERIFY2(message().contains("entries[0].date"), qPrintable(message()));
        QCOMPARE(noteCount(), 0);
    }

    // While it runs the button waits and the row offers "取消", which stops it with nothing written.
    void cancelFromTheProgressRow()
    {
        // Enough entries that the import is still running when "取消" is pressed.
        QByteArray json = "{\"tags\":{},\"entries\":[";
        // The comma comes before each entry but the first: i = 0 adds {"title":"t0",...} and i = 1
        // adds ,{"title":"t1",...}, which leaves no trailing comma.
        for (int i = 0; i < 20000; ++i)
            json += QStringLiteral("%1{\"title\":\"t%2\",\"body\":\"b\",\"date\":\"2024-01-01\",\"time\":\"10:00\"}")
                        .arg(i ? QStringLiteral(",") : QString())
                        .arg(i)
                        .toUtf8();
        json += "]}";
        const QString big = work->path() + "/big.json";
        writeFile(big, json);
        platform->scriptedFiles = {{big}};
        card()->importFileAction()->trigger();
        // Checked without a retry: the import counts as running as soon as the trigger returns, so
        // there is no gap in which the button could start a second one.
        QVERIFY(card()->importService()->isRunning());
        QVERIFY(!card()->importButton()->isEnabled());
        QTRY_VERIFY(card()->progressRow()->isVisible());
        QTest::mouseClick(card()->progressRow()->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("已取消导入"), 30000);
        QVERIFY(card()->importButton()->isEnabled());
        // Entries handled before the cancel must not remain, so the diary is as empty as at the
        // start.
        QCOMPARE(noteCount(), 0);
    }
};

QTEST_MAIN(TestExchangeCard)
#include "test_exchange_card.moc"
