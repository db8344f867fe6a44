/*
 * Builds the dialog with selectPictureDialog, presses its buttons by their captions and records
 * what the callback receives. The callback's return value decides whether the dialog closes, so a
 * test sets answer, and the files the fake chooser will return, before it clicks. Each data row
 * gets a new platform and a new temporary folder from init, and cleanup deletes a dialog that is
 * still there. The last test leaves the dialog out and calls copyToPictureFolder directly, to
 * check the file handling on its own.
 */
#include "app_proxy/app_path.h"
#include "support/fake_platform.h"
#include "widget/category/category_dialog_util.h"
#include "support/fixture_files.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The change-picture dialog on its own: its buttons, the file chooser and the picture copy.
class TestPictureDialog : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // Held by pointer so that init can give each row an empty folder and cleanup can remove it.
    std::unique_ptr<QTemporaryDir> files;
    QStringList calls;  // what the callback was given
    bool answer = true; // what the callback returns
    // Becomes null by itself if the dialog is deleted on closing, so cleanup cannot delete it
    // twice.
    QPointer<QDialog> dialog;

    // The dialog has no parent, so cleanup has to delete it. The callback reads answer when it is
    // called, not when the dialog is made.
    QDialog *make()
    {
        dialog = CategoryDialogUtil::selectPictureDialog(nullptr, [this](const QString &text) {
            calls << text;
            return answer;
        });
        // show returns at once, unlike exec, so the test can go on clicking although the dialog is
        // modal.
        dialog->show();
        return dialog;
    }

    // Finds a button by its exact caption; null when there is none, which click reports with the
    // caption.
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    void click(const QString &text)
    {
        QPushButton *b = button(text);
        QVERIFY2(b, qPrintable(text));
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void init()
    {
        platform = &FakePlatform::install();
        files = std::make_unique<QTemporaryDir>();
        // One test object serves all tests, so without this reset the false set by the refusing
        // test would carry over to the next.
        calls.clear();
        answer = true;
    }
    void cleanup()
    {
        delete dialog;
        files.reset();
    }

    void layout()
    {
        make();
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("选择图片"));
        QVERIFY(dialog->findChild<QLabel *>()->text() == QStringLiteral("选择图片"));
        auto *link = dialog->findChild<QLineEdit *>();
        QCOMPARE(link->placeholderText(), QStringLiteral("链接URL"));
        QVERIFY(link->text().isEmpty());
        QPushButton *cancel = button(QStringLiteral("取消"));
        QPushButton *local = button(QStringLiteral("本地图片"));
        QPushButton *update = button(QStringLiteral("更新"));
        QVERIFY(cancel && local && update);
        // x() is relative to the parent, so this relies on the three buttons sharing one.
        QVERIFY(cancel->x() < local->x() && local->x() < update->x());
        // right() is the last pixel inside the button, so a difference of 31, the smallest that
        // passes, leaves 30 free pixels between the two.
        QVERIFY(local->x() - cancel->geometry().right() > 30);
    }

    // The blanks at both ends must reach the callback: the dialog does not trim, and leaves that
    // to its caller.
    void updateHandsOverTheLinkTextAsTyped()
    {
        make();
        // The spy must exist before the click, or it would miss the signal.
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral(" https://x.org/a.png "));
        click(QStringLiteral("更新"));
        QCOMPARE(calls, QStringList{QStringLiteral(" https://x.org/a.png ")});
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    }

    void aRefusingCallbackKeepsTheDialogOpen()
    {
        answer = false;
        make();
        click(QStringLiteral("更新"));
        QCOMPARE(calls.size(), 1);
        // The pointer is tested first, as it would be null had the dialog been deleted on closing.
        QVERIFY(dialog && dialog->isVisible());
    }

    void cancelRejects()
    {
        make();
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        click(QStringLiteral("取消"));
        QVERIFY(calls.isEmpty());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    }

    void localPictureIsCopiedBeforeTheCallback()
    {
        // The capital ending checks that pictures are recognised whatever the case, and that the
        // copy keeps the name as it is.
        const QString source = files->filePath(QStringLiteral("sub/Photo.JPG"));
        writeFile(source, "jpeg bytes");
        platform->scriptedFiles = {{source}};
        make();
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        click(QStringLiteral("本地图片"));
        // The folder path already ends in a separator, so the name is simply appended.
        const QString copy = AppAssetPath::getImage() + QStringLiteral("Photo.JPG");
        QCOMPARE(calls, QStringList{copy});
        QCOMPARE(readFile(copy), QByteArray("jpeg bytes"));
        QCOMPARE(finished.count(), 1);
    }

    // Qt Test calls this before init, when the temporary folder does not exist yet. The rows
    // therefore write <files>, which the test replaces with the real path.
    void chooserAnswersThatAddNothing_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("cancelled") << QStringList();
        QTest::newRow("not a picture") << QStringList{QStringLiteral("<files>/a.txt")};
        QTest::newRow("two files") << QStringList{QStringLiteral("<files>/a.png"), QStringLiteral("<files>/b.png")};
        QTest::newRow("picture name, no such file") << QStringList{QStringLiteral("<files>/gone.png")};
    }
    void chooserAnswersThatAddNothing()
    {
        QFETCH(QStringList, chosen);
        // These files do exist, so the text file is refused for its type and the pair for its
        // number; gone.png is the one that is missing.
        writeFile(files->filePath(QStringLiteral("a.txt")), "text");
        writeFile(files->filePath(QStringLiteral("a.png")), "png");
        writeFile(files->filePath(QStringLiteral("b.png")), "png");
        chosen.replaceInStrings(QStringLiteral("<files>"), files->path());
        platform->scriptedFiles = {chosen};
        make();
        click(QStringLiteral("本地图片"));
        QVERIFY(calls.isEmpty());
        QVERIFY(dialog && dialog->isVisible());
    }

    void copyToPictureFolder_data()
    {
        QTest::addColumn<QString>("source");     // relative to the temp folder, or "<image>/…"
        QTest::addColumn<QByteArray>("existing"); // what the folder already holds as a.png
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("result");  // a.png's bytes afterwards

        QTest::newRow("fresh copy") << "in/a.png" << QByteArray() << true << QByteArray("new");
        // The old content has 16 bytes and the new one 3, so a copy that failed to cut the file
        // would leave a visible tail.
        QTest::newRow("replaces a longer file") << "in/a.png" << QByteArray("older and longer") << true
                                                << QByteArray("new");
        // Source and target are the same file here: clearing the target first would destroy the
        // picture.
        QTest::newRow("the copy itself") << "<image>/a.png" << QByteArray("kept") << true << QByteArray("kept");
        // A failed copy must leave the picture already there untouched, as in the next row.
        QTest::newRow("missing source") << "in/none.png" << QByteArray("kept") << false << QByteArray("kept");
        QTest::newRow("a folder") << "in" << QByteArray("kept") << false << QByteArray("kept");
    }
    void copyToPictureFolder()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, existing);
        QFETCH(bool, copied);
        QFETCH(QByteArray, result);
        const QString target = AppAssetPath::getImage() + QStringLiteral("a.png");
        if (!existing.isEmpty())
            writeFile(target, existing);
        // Written for all rows, so that "in" names a real folder and is refused for being one.
        writeFile(files->filePath(QStringLiteral("in/a.png")), "new");
        const QString path = source.startsWith(QLatin1String("<image>"))
                                 ? QString(source).replace(QStringLiteral("<image>/"), AppAssetPath::getImage())
                                 : files->filePath(source);

        // Gives the target path on success and no value when the source cannot be copied.
        const std::optional<QString> copy = CategoryDialogUtil::copyToPictureFolder(path);
        QCOMPARE(copy.has_value(), copied);
        if (copy)
            QCOMPARE(*copy, target);
        QCOMPARE(readFile(target), result);
        // No temporary leftovers in the picture folder.
        QCOMPARE(QDir(AppAssetPath::getImage()).entryList(QDir::Files | QDir::Hidden).size(), result.isEmpty() ? 0 : 1);
    }
};

QTEST_MAIN(TestPictureDialog)
#include "test_picture_dialog.moc"
