/*
 * Tests the add and edit category dialogs with no page or database behind them, and then the rules
 * that turn a given text into a cover. The dialog tests build a dialog over a shared texts object
 * with a confirm callback that counts its calls and returns the future of a promise. The test
 * holds that promise, so it decides when the write ends and whether it fails. The texts, counter
 * and promise are renewed before each data row, and a leftover dialog is deleted after it. The
 * cover tests open no dialog and run CategoryCover over tables of texts, partly against real
 * files.
 */
#include "app_proxy/app_path.h"
#include "support/fake_platform.h"
#include "widget/category/category_cover.h"
#include "widget/category/category_dialog_util.h"
#include "support/fixture_files.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}
} // namespace

// The add and edit dialogs on their own, and what a text given to the cover dialog becomes.
class TestCategoryDialogs : public QObject {
    Q_OBJECT
    std::shared_ptr<CategoryFieldTexts> texts;
    // Turns null once the dialog is deleted, so waiting for !dialog waits for its deletion, not
    // just for it to be hidden.
    QPointer<QDialog> dialog;
    int confirms = 0;
    // Null until the first confirm; a later confirm would replace it and drop the promise the
    // dialog is waiting on.
    std::shared_ptr<QPromise<void>> write; // the write the confirm callback started

    QDialog *make(bool edit)
    {
        const auto onConfirm = [this] {
            ++confirms;
            write = std::make_shared<QPromise<void>>();
            write->start();
            return write->future();
        };
        // The dialog has no parent to delete it, so one that does not delete itself is left to
        // cleanup().
        dialog = edit ? CategoryDialogUtil::createUpdateDialog(nullptr, texts, onConfirm)
                      : CategoryDialogUtil::createCategoryDialog(nullptr, texts, onConfirm);
        dialog->show();
        return dialog;
    }
    QLineEdit *field(const char *name) { return dialog->findChild<QLineEdit *>(QLatin1String(name)); }

private slots:
    void init()
    {
        FakePlatform::install();
        // A new object for each row; otherwise texts typed in one test would fill the dialog of
        // the next.
        texts = std::make_shared<CategoryFieldTexts>();
        confirms = 0;
        write.reset();
    }
    // Runs after a failed check too; when the dialog has already deleted itself the pointer is
    // null and the delete does nothing.
    void cleanup() { delete dialog; }

    void layout_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("add") << false << "新增" << "增加";
        QTest::newRow("edit") << true << "编辑" << "更新";
    }
    void layout()
    {
        QFETCH(bool, edit);
        QFETCH(QString, title);
        QFETCH(QString, confirm);
        make(edit);
        QVERIFY(dialog->isModal());
        // The lookup gives no object name, so it relies on the title being the label that is
        // found; a further label in the dialog could be returned instead.
        QCOMPARE(dialog->findChild<QLabel *>()->text(), title);
        QLineEdit *name = field("nameField");
        QLineEdit *desc = field("descField");
        QVERIFY(name && desc);
        QCOMPARE(name->placeholderText(), QStringLiteral("输入分类名称"));
        QCOMPARE(desc->placeholderText(), QStringLiteral("输入分类描述"));
        // y() is relative to the parent widget, so this order means something only while both
        // fields share one parent.
        QVERIFY(name->y() < desc->y());
        QVERIFY(name->parentWidget()->maximumHeight() <= 130);
        QPushButton *cancel = button(dialog, QStringLiteral("取消"));
        QPushButton *ok = button(dialog, confirm);
        QVERIFY(cancel && ok);
        QVERIFY(cancel->x() < ok->x());
        QCOMPARE(dialog->findChildren<QPushButton *>().size(), 2);
    }

    void textsPersistFromOneDialogToTheNext()
    {
        texts->name = QStringLiteral("旅行");
        make(false);
        QCOMPARE(field("nameField")->text(), QStringLiteral("旅行"));
        QVERIFY(field("descField")->text().isEmpty());
        // Key events reach the texts object while typing, before any button is pressed, so Cancel
        // afterwards takes nothing back.
        QTest::keyClicks(field("descField"), QStringLiteral("trips"));
        QCOMPARE(texts->desc, QStringLiteral("trips"));
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QCOMPARE(confirms, 0);

        // A dialog shows whatever texts the page hands it (the page fills them per dialog).
        make(true);
        QCOMPARE(field("nameField")->text(), QStringLiteral("旅行"));
        QCOMPARE(field("descField")->text(), QStringLiteral("trips"));
    }

    void confirmClosesOnceTheWriteIsDone_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("fails");
        QTest::newRow("add stored") << false << false;
        QTest::newRow("edit stored") << true << false;
        QTest::newRow("add failed") << false << true;
        QTest::newRow("edit failed") << true << true;
    }
    void confirmClosesOnceTheWriteIsDone()
    {
        QFETCH(bool, edit);
        QFETCH(bool, fails);
        make(edit);
        // The spy has to be attached before the press, or an early finished signal would be
        // missed.
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        QPushButton *ok = button(dialog, edit ? QStringLiteral("更新") : QStringLiteral("增加"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(confirms, 1);
        // While the write runs the dialog stays and a second press starts nothing.
        QVERIFY(!ok->isEnabled());
        // A second call of the callback would raise confirms to 2.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(confirms, 1);
        QVERIFY(dialog->isVisible());

        // The exception must be set before finish(), because a finished future no longer accepts
        // one.
        if (fails)
            write->setException(std::make_exception_ptr(std::runtime_error("disk full")));
        write->finish();
        if (fails) {
            // The dialog reacts to the future through the event loop, hence the waits. A failed
            // write gives the button back for another try, while a stored one is read from the spy
            // alone, which outlives the dialog.
            QTRY_VERIFY(ok->isEnabled());
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(finished.count(), 0);
        } else {
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        }
    }

    // Blanks around the text and the case of the scheme do not matter, but a host is required.
    // "httpcover.png" shows that starting with the letters http is not enough.
    void isWebAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://example.org/c.png" << true;
        QTest::newRow("http with port") << "http://127.0.0.1:8080/c.jpg" << true;
        QTest::newRow("blanks around") << "  https://example.org/c.png \n" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/c.png" << true;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("other scheme") << "ftp://example.org/c.png" << false;
        QTest::newRow("file address") << "file:///tmp/c.png" << false;
        QTest::newRow("local path") << "/tmp/c.png" << false;
        QTest::newRow("file named http") << "httpcover.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isWebAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, web);
        QCOMPARE(CategoryCover::isWebAddress(text), web);
    }

    void coverFor_data()
    {
        QTest::addColumn<QString>("given");   // "<files>/…" a temp file, "<image>/…" the picture folder
        QTest::addColumn<QString>("cover");   // the expected cover, same placeholders; empty = none
        QTest::addColumn<QByteArray>("bytes"); // what the cover file holds afterwards (local only)
        QTest::newRow("web address as it is")
            << " https://example.org/c.png " << "https://example.org/c.png" << QByteArray();
        // Only the scheme changes case: the capital C in "C.png" has to survive, since paths can
        // be case-sensitive.
        QTest::newRow("web address, scheme lowered")
            << "HTTP://example.org/C.png" << "http://example.org/C.png" << QByteArray();
        QTest::newRow("local picture copied") << "<files>/in/pic.png" << "<image>/pic.png" << QByteArray("picture");
        // Source and target are the same file here, so a copy that first removed or emptied its
        // target would lose the picture.
        QTest::newRow("the copy itself stays intact")
            << "<image>/kept.png" << "<image>/kept.png" << QByteArray("kept picture");
        QTest::newRow("no such file") << "<files>/none.png" << "" << QByteArray();
        QTest::newRow("web address without host") << "https://" << "" << QByteArray();
        QTest::newRow("empty text") << "" << "" << QByteArray();
    }
    void coverFor()
    {
        QFETCH(QString, given);
        QFETCH(QString, cover);
        QFETCH(QByteArray, bytes);
        QTemporaryDir files;
        writeFile(files.filePath(QStringLiteral("in/pic.png")), "picture");
        writeFile(AppAssetPath::getImage() + QStringLiteral("kept.png"), "kept picture");
        // getImage() is joined directly to a file name, so the placeholder includes its slash:
        // "<image>/pic.png" becomes the folder text followed by "pic.png".
        const auto place = [&](QString text) {
            return text.replace(QStringLiteral("<files>"), files.path())
                .replace(QStringLiteral("<image>/"), AppAssetPath::getImage());
        };

        const std::optional<QString> result = CategoryCover::coverFor(place(given));
        // No cover counts as an empty text here, which is what the rows with an empty expected
        // cover compare with.
        QCOMPARE(result.value_or(QString()), place(cover));
        if (!bytes.isEmpty())
            QCOMPARE(readFile(*result), bytes);
    }
};

// The Q_OBJECT class lives in a .cpp file, so its generated moc code is included after it.
QTEST_MAIN(TestCategoryDialogs)
#include "test_category_dialogs.moc"
