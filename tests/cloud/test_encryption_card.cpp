// The encryption card of the cloud page, its passphrase dialog and the app's passphrase asker,
// in the running app over a real diary and a real keyring on a private bus.
#include "app_proxy/keychain_credential_store.h"
#include "crypto/diary_encryption.h"
#include "crypto/encryption_service.h"
#include "crypto/passphrase_prompt.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "gui/snake_util.h"
#include "provider/app_providers.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "support/private_keyring.h"
#include "support/small_disk.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/cloud/encryption_card.h"
#include "widget/cloud/passphrase_dialog.h"
#include "widget/common/title/confirm_dialog_util.h"
#include "widget/home_page.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>

namespace {

// The passphrase a test starts with. It is 21 characters long and rated "强", so no rule about
// length or edge spaces gets in the way.
const QString kFirst = QStringLiteral("correct horse battery");
// Differs from kFirst, so a test can tell which of the two opens the wrap after a change.
const QString kSecond = QStringLiteral("staple 2 Lanterns!");

// Screenshots for review when TAVELLE_SHOTS names a folder.
void shot(const QPixmap &picture, const QString &name)
{
    // With the variable unset the string is empty and nothing is saved. mkpath also succeeds when
    // the folder already exists, so repeated runs overwrite the same pictures.
    const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        picture.save(dir + QLatin1Char('/') + name);
}

// A visible dialog of that name, wherever it was opened.
QDialog *shownDialog(const QString &name)
{
    // A dialog is a window of its own even when it has a parent, so the top-level list finds it
    // without knowing who opened it. The visibility check skips a dialog that was closed but not
    // yet deleted.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
            return d;
    // Null means "not yet" to the callers, which poll until a dialog turns up.
    return nullptr;
}

} // namespace

// Drives the real encryption service through the card's buttons and dialogs and then checks three
// places against each other: what the card shows, the stored encryption state and the keyring
// entry. Each test begins with a fresh platform and an open diary from init(); openPage() hands
// that diary to the running app and leaves `page` pointing at the cloud page. Anything needed
// before the app starts, such as turnedOnBefore(), must come before openPage(). Prompts that block
// are answered by a poll armed ahead of the action that raises them. Static hooks and the app are
// reset in cleanup().
class TestEncryptionCard : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    // Declared after the keyring, so it is destroyed before it and the private bus outlives the
    // app.
    AppWindow app;
    // Belongs to the app's window. It is cleared before app.stop(), so no helper can reach a page
    // that is gone.
    CloudWidget *page = nullptr;
    // Set only by the disk-full case. cleanup() lets it go after both databases on it are closed.
    std::unique_ptr<SmallDisk> disk;

    // Needs openPage() first, because `page` is null until then.
    EncryptionCard *card() const { return page->encryptionCard(); }
    QString message() const { return SnakeUtil::currentMessage(page); }
    // Polls for up to 60 seconds and ignores whether the wait succeeded. The caller compares the
    // returned text, so a timeout is reported with the message that was really shown. The prefix
    // "加密" fits "加密已开启" and "加密已关闭" but not "开启加密失败: ...", which starts with another word.
    QString waitForMessage(const QString &prefix)
    {
        (void)QTest::qWaitFor([&] { return message().startsWith(prefix); }, 60000);
        return message();
    }
    // The entry is looked up by service name and documents folder, the same pair for each call
    // within a test. The tests take an empty string to mean that no key is stored.
    static QString keyringEntry()
    {
        return awaitFuture(Platform::instance().credentials().read(DiaryEncryption::keyringService(),
                                                                   Platform::instance().documentsDir()));
    }
    static void openDiary()
    {
        // The home folder is set first, since the open that follows works on it. Closing goes the
        // other way round: AppDB, then DevaDiru.
        DevaDiru::instance().setHome(Platform::instance().documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        DevaDiru::instance().setFirst();
    }
    // May be called again in the same test to stand for a restart; `page` then points at the new
    // page.
    void openPage()
    {
        // The diary opened by init() is closed first, so the app opens it by itself as in a normal
        // start.
        AppDB::instance().close();
        DevaDiru::instance().close();
        QCOMPARE(app.start(), 0);
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        app.home()->getItemFunctions(HomePage::Page::Cloud);
        // The cast gives null if the home page shows some other widget, which the check below
        // catches before card() would use it.
        page = qobject_cast<CloudWidget *>(app.home()->contentPage());
        QVERIFY(page);
    }
    // Encryption on with `passphrase` before the app starts, as the command line would leave it.
    static void turnedOnBefore(const QString &passphrase)
    {
        // A service of its own, gone at the end of this function. What the app later sees comes
        // from the stored or remembered state, not from this object.
        EncryptionService service;
        awaitFuture(service.turnOn(passphrase));
        QVERIFY(DiaryEncryption::isEnabled());
    }
    // The card's dialog for choosing a passphrase, once its button was pressed.
    PassphraseDialog *chooser()
    {
        // Stays null if no dialog appears within 10 seconds, so callers check the result before
        // using it.
        PassphraseDialog *found = nullptr;
        (void)QTest::qWaitFor([&] {
            // The cast passes null through, so a round without a visible dialog simply counts as
            // not found.
            found = qobject_cast<PassphraseDialog *>(shownDialog(QStringLiteral("passphraseDialog")));
            return found != nullptr;
        }, 10000);
        return found;
    }
    // Types `passphrase` twice and presses "确定".
    void choose(const QString &passphrase)
    {
        // Looks the dialog up again rather than taking it as an argument. A test that has already
        // called chooser() gets the same dialog here as long as it is still open.
        PassphraseDialog *dialog = chooser();
        QVERIFY(dialog);
        dialog->passphraseField()->setText(passphrase);
        dialog->repeatField()->setText(passphrase);
        QVERIFY(dialog->okButton()->isEnabled());
        dialog->okButton()->click();
    }
    // Each time the service starts working: whether the card then showed it busy and offered nothing.
    void recordBusy(QList<bool> &shownBusy)
    {
        // The card is read inside the signal, so the list holds what was visible at that moment
        // and not after the work ended. `page` as context ends the connection with the page, and
        // `shownBusy` is held by reference, so it must live as long as signals can come.
        connect(&AppProviders::of(page)->encryption(), &EncryptionService::busyChanged, page, [this, &shownBusy](bool busy) {
            // The signal with false, at the end of the work, adds nothing: one piece of work gives
            // exactly one entry.
            if (busy)
                shownBusy << (card()->busyLabel()->isVisible() && !card()->turnOnButton()->isEnabled()
                              && !card()->changeButton()->isEnabled() && !card()->turnOffButton()->isEnabled());
        });
    }
    // Runs `act` on the next "输入加密密码" the app shows, from inside that dialog's own event loop.
    static void onPrompt(std::function<void(QDialog *)> act)
    {
        // The prompt blocks its caller in a nested event loop, so code after the call cannot
        // answer it. A timer still fires in that loop, which is why this must be armed before the
        // action that asks. The application as parent frees the timer if no prompt ever comes.
        auto *poll = new QTimer(QCoreApplication::instance());
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (QDialog *d = shownDialog(QStringLiteral("passphrasePrompt"))) {
                // Stopped before `act` runs, because `act` may process events itself and the timer
                // would otherwise fire again and act twice on one dialog.
                poll->stop();
                // Deleted later, not at once: this code is running in the timer's own signal, and
                // the lambda holding `act` goes away with the connection.
                poll->deleteLater();
                act(d);
            }
        });
        poll->start();
    }
    // Answers the next prompt (nothing: "取消"); the question asked lands in `asked`.
    static void answerPrompt(const std::optional<QString> &answer, QString *asked)
    {
        onPrompt([answer, asked](QDialog *d) {
            *asked = d->findChild<QLabel *>(QStringLiteral("passphraseQuestion"))->text();
            if (!answer) {
                d->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
                return;
            }
            d->findChild<QLineEdit *>(QStringLiteral("passphrase"))->setText(*answer);
            d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        });
    }
    // All conditions must hold together, so a card showing the right text with the wrong buttons
    // fails. isVisible() is also false when a parent is hidden, so the page itself has to be on
    // screen.
    bool showsOn() const
    {
        return card()->stateLabel()->text() == QStringLiteral("已开启: 备份和同步数据在离开本机前加密")
               && card()->changeButton()->isVisible() && card()->turnOffButton()->isVisible()
               && !card()->turnOnButton()->isVisible();
    }
    bool showsOff() const
    {
        return card()->stateLabel()->text() == QStringLiteral("未开启: 备份和同步以明文保存在服务器上")
               && card()->turnOnButton()->isVisible() && !card()->changeButton()->isVisible()
               && !card()->turnOffButton()->isVisible();
    }
    // Says nothing about on or off. isEnabled() does not depend on visibility, so the buttons
    // hidden in the current state are checked too and the same test fits both states.
    bool idle() const
    {
        return !card()->busyLabel()->isVisible() && card()->turnOnButton()->isEnabled()
               && card()->changeButton()->isEnabled() && card()->turnOffButton()->isEnabled();
    }

private slots:
    // A skip here skips the whole class, so a machine without the tools reports no failures.
    void initTestCase()
    {
        if (!PrivateKeyring::toolsAvailable())
            QSKIP("the keyring tools are not installed");
        // Before anything in this process talks to D-Bus.
        const QString error = keyring.start();
        // start() returns the reason as text, and an empty string means it worked.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void init()
    {
        // Installed before openDiary(), which asks the platform for the documents folder. The
        // platform is a fake, but its credential store is the one that talks to the keyring.
        FakePlatform::install(std::make_unique<KeychainCredentialStore>());
        // The encryption state is kept for the whole process, so what the previous test left in
        // memory is dropped before the diary opens.
        DiaryEncryption::forgetAll();
        openDiary();
    }
    // Runs after a failed or skipped test as well, so each step has to cope with things that were
    // never started. The app stops before the databases close, and the disk under them goes last.
    void cleanup()
    {
        page = nullptr;
        app.stop();
        AppDB::instance().close();
        DevaDiru::instance().close();
        disk.reset();
        // This hook and the next are static. The answer set by turnOffAfterConfirming() refers to
        // local variables of that test and must not outlive it.
        ConfirmDialogUtil::answer = {};
        PassphrasePrompt::install({});
    }

    // `problem` is the whole text under the fields, empty when none is shown; `strength` is only
    // the last word of its label.
    void dialogTakesOnlyAnAcceptedPassphraseTypedTwice_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("strength");
        // Five characters, three short of the minimum of eight.
        QTest::newRow("too short") << "abc12" << "abc12" << false << "密码至少需要 8 个字符" << "弱";
        QTest::newRow("space at the end") << "long enough " << "long enough " << false << "密码的开头和结尾不能是空格" << "中";
        QTest::newRow("repeat differs") << "abcd1234" << "abcd1235" << false << "两次输入的密码不一致" << "中";
        // An empty repeat field is not called a mismatch: "确定" stays disabled, but no problem is
        // shown while the user is still on the way there.
        QTest::newRow("repeat not typed yet") << kFirst << "" << false << "" << "强";
        // Exactly eight characters, the shortest length allowed. The strength is advice only: "弱"
        // does not keep the passphrase from being accepted.
        QTest::newRow("one letter over and over") << "aaaaaaaa" << "aaaaaaaa" << true << "" << "弱";
        QTest::newRow("accepted") << kFirst << kFirst << true << "" << "强";
    }
    void dialogTakesOnlyAnAcceptedPassphraseTypedTwice()
    {
        QFETCH(QString, first);
        QFETCH(QString, repeat);
        QFETCH(bool, accepted);
        QFETCH(QString, problem);
        QFETCH(QString, strength);
        PassphraseDialog dialog(PassphraseDialog::Purpose::TurnOn);
        dialog.show();
        // Before anything is typed the dialog refuses "确定" but shows neither complaint nor
        // strength.
        QVERIFY(!dialog.okButton()->isEnabled());
        QVERIFY(!dialog.problemLabel()->isVisible());
        QVERIFY(!dialog.strengthLabel()->isVisible());
        // Real key events, one per character, so the dialog also passes through each half-typed
        // state on the way to the one checked.
        QTest::keyClicks(dialog.passphraseField(), first);
        QTest::keyClicks(dialog.repeatField(), repeat);
        QCOMPARE(dialog.passphraseField()->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.repeatField()->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.okButton()->isEnabled(), accepted);
        QCOMPARE(dialog.problemLabel()->isVisible(), !problem.isEmpty());
        QCOMPARE(dialog.problemLabel()->text(), problem);
        QCOMPARE(dialog.strengthLabel()->text(), QStringLiteral("密码强度: ") + strength);
        QVERIFY(dialog.strengthLabel()->isVisible());
        // Typed right, the problem goes away.
        dialog.passphraseField()->setText(kFirst);
        // Until this line runs, the repeat field still holds the old text, so only the state after
        // both fields are set is checked.
        dialog.repeatField()->setText(kFirst);
        QVERIFY(dialog.okButton()->isEnabled());
        QVERIFY(!dialog.problemLabel()->isVisible());
    }

    void turnOnThroughTheDialog()
    {
        openPage();
        QVERIFY(showsOff());
        QVERIFY(idle());
        shot(app.window()->grab(), QStringLiteral("encryption-off.png"));
        QList<bool> shownBusy;
        // Connected before the click, or the start of the work could be missed.
        recordBusy(shownBusy);

        card()->turnOnButton()->click();
        PassphraseDialog *dialog = chooser();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("开启加密"));
        QVERIFY(!dialog->okButton()->isEnabled());
        // Filled in by hand instead of through choose(), so the picture can be taken between
        // typing and pressing "确定".
        dialog->passphraseField()->setText(kFirst);
        dialog->repeatField()->setText(kFirst);
        {
            // The dialog where it opened over the window.
            QPixmap picture = app.window()->grab();
            QPainter p(&picture);
            p.fillRect(picture.rect(), QColor(0, 0, 0, 40));
            // Both positions are on the screen, so their difference is the place inside the
            // picture. A window at (100, 50) and a dialog at (500, 400) put the dialog at (400,
            // 350).
            p.drawPixmap(dialog->pos() - app.window()->pos(), dialog->grab());
            // The painter must let go of the pixmap before it is saved.
            p.end();
            shot(picture, QStringLiteral("encryption-dialog.png"));
        }
        dialog->okButton()->click();

        QCOMPARE(waitForMessage(QStringLiteral("加密")), QStringLiteral("加密已开启"));
        // One entry means the service started working once; true means the card showed it busy
        // with its buttons disabled.
        QCOMPARE(shownBusy, QList<bool>{true});
        QVERIFY(DiaryEncryption::isEnabled());
        QVERIFY(showsOn());
        QVERIFY(idle());
        // The key is in the keyring, so no passphrase is asked at the next start.
        const KeyPtr stored = SecretKey::fromBytes(QByteArray::fromBase64(keyringEntry().toLatin1()));
        QVERIFY(stored);
        // Matching ids show that the keyring holds the very key the stored wrap protects, not just
        // some well-formed key.
        QCOMPARE(stored->id(), DiaryEncryption::state().wrap->keyId());
        shot(app.window()->grab(), QStringLiteral("encryption-on.png"));

        // Shown again after a restart, from the stored state alone.
        DiaryEncryption::forgetAll();
        openPage();
        QVERIFY(showsOn());
    }

    // The data key stays; only its wrap changes. Without the key at hand the current passphrase
    // is asked through the app's own dialog, from the service's worker thread.
    void changePassphrase_data()
    {
        // Decides whether a prompt is expected at all: with the key held, `current` is never used.
        QTest::addColumn<bool>("keyHeld");
        QTest::addColumn<QString>("current"); // answered when asked; "" cancels
        QTest::addColumn<QString>("failure");
        QTest::newRow("key held") << true << "" << "";
        QTest::newRow("asked, answered") << false << kFirst << "";
        QTest::newRow("asked, wrong answer") << false << "not the passphrase" << "修改密码失败: 密码不正确";
        QTest::newRow("asked, cancelled") << false << "" << "修改密码失败: 需要加密密码";
    }
    void changePassphrase()
    {
        QFETCH(bool, keyHeld);
        QFETCH(QString, current);
        QFETCH(QString, failure);
        turnedOnBefore(kFirst);
        // Noted before the state is forgotten, for the comparison at the end.
        const QString keyId = DiaryEncryption::state().wrap->keyId();
        if (!keyHeld) {
            // Both the keyring entry and the remembered state go. If either still supplied the
            // key, the service would have no reason to ask.
            awaitFuture(DiaryEncryption::removeFromKeyring());
            DiaryEncryption::forgetAll();
        }
        openPage();
        QVERIFY(showsOn());
        QString asked;
        // Armed before the button is pressed. With the key held nothing is armed, so `asked` stays
        // empty and a prompt would go unanswered.
        if (!keyHeld)
            answerPrompt(current.isEmpty() ? std::nullopt : std::optional<QString>(current), &asked);

        card()->changeButton()->click();
        PassphraseDialog *dialog = chooser();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("修改密码"));
        choose(kSecond);
        // A failure row waits for its full text, so a different failure runs into the timeout and
        // is then reported by the comparison below.
        const QString said = waitForMessage(failure.isEmpty() ? QStringLiteral("密码已修改") : failure);
        QCOMPARE(asked, keyHeld ? QString() : QStringLiteral("请输入日记的加密密码"));
        // Retried, because the message may appear a moment before the card has left its busy
        // state.
        QTRY_VERIFY(idle());
        QVERIFY(showsOn());

        const KeyWrap wrap = *DiaryEncryption::state().wrap;
        QCOMPARE(wrap.keyId(), keyId);
        // After a success the new passphrase opens the wrap and the old one is refused. After a
        // failure it is the other way round, which shows that the old wrap was left in place.
        const QString opens = failure.isEmpty() ? kSecond : kFirst;
        const QString refused = failure.isEmpty() ? kFirst : kSecond;
        QCOMPARE(said, failure.isEmpty() ? QStringLiteral("密码已修改") : failure);
        QCOMPARE(wrap.open(opens)->id(), keyId);
        QVERIFY_THROWS_EXCEPTION(AppError, wrap.open(refused));
        // A key unlocked by the answer is kept in the keyring again.
        if (!failure.isEmpty())
            QVERIFY(keyringEntry().isEmpty());
        else
            QTRY_VERIFY_WITH_TIMEOUT(!keyringEntry().isEmpty(), 10000);
    }

    void turnOffAfterConfirming()
    {
        turnedOnBefore(kFirst);
        openPage();
        int asked = 0;
        bool confirm = false;
        // Stands in for the user at the confirmation. It reads `confirm` at the time of asking, so
        // one hook says no the first time and yes the second.
        ConfirmDialogUtil::answer = [&] {
            ++asked;
            return confirm;
        };
        card()->turnOffButton()->click();
        QTRY_COMPARE(asked, 1);
        QVERIFY(ConfirmDialogUtil::lastText.contains(QStringLiteral("不再加密")));
        // After a "no" the state and the card must be as they were before the click.
        QVERIFY(DiaryEncryption::isEnabled());
        QVERIFY(showsOn());

        confirm = true;
        card()->turnOffButton()->click();
        QCOMPARE(waitForMessage(QStringLiteral("加密")), QStringLiteral("加密已关闭"));
        QCOMPARE(asked, 2);
        QVERIFY(!DiaryEncryption::isEnabled());
        QVERIFY(showsOff());
        QVERIFY(idle());
        // Turning off also removes the key from the keyring, so none is left over for a diary that
        // no longer uses it.
        QVERIFY(keyringEntry().isEmpty());
    }

    // A failure is said in words; the card then offers what the state allows, and works once the
    // cause is gone.
    void failureIsSaidAndTheCardStaysUsable_data()
    {
        QTest::addColumn<bool>("stateIsFolder"); // else the disk is full when the state is written
        QTest::addColumn<QString>("said");
        // `said` is only the start of the message; the path of the state file follows, and the
        // test checks it separately because it differs from run to run.
        QTest::newRow("state file is a folder") << true << "开启加密失败: 无法读取 ";
        QTest::newRow("disk full") << false << "开启加密失败: 无法写入 ";
    }
    void failureIsSaidAndTheCardStaysUsable()
    {
        QFETCH(bool, stateIsFolder);
        QFETCH(QString, said);
        if (!stateIsFolder) {
            // The diary on a tiny disk of its own.
            AppDB::instance().close();
            DevaDiru::instance().close();
            // Mounted at the documents folder with 8 MiB (8 * 1024 * 1024 = 8388608 bytes). The
            // databases are closed first and opened again on the new disk, so no file stays open
            // underneath it.
            disk = std::make_unique<SmallDisk>(Platform::instance().documentsDir(), 8 * 1024 * 1024);
            if (!disk->isMounted())
                QSKIP(qPrintable("no small disk here: " + disk->error()));
            openDiary();
        }
        openPage();
        QVERIFY(showsOff());
        // The obstacle is set up only after the page was seen working, so it hits the write or
        // read made by turning on and not the start of the app.
        const QString stateFile = DiaryEncryption::stateFile();
        if (stateIsFolder)
            QVERIFY(QDir().mkpath(stateFile));
        else
            disk->fill();

        card()->turnOnButton()->click();
        choose(kFirst);
        const QString shown = waitForMessage(QStringLiteral("开启加密失败: "));
        QVERIFY2(shown.startsWith(said) && shown.contains(stateFile), qPrintable(shown));
        // The error text is shown on screen, so it must not carry the passphrase.
        QVERIFY(!shown.contains(kFirst));
        QVERIFY(!card()->busyLabel()->isVisible());
        // A failed start must not leave a key in the keyring for an encryption that was never
        // turned on.
        QVERIFY(keyringEntry().isEmpty());
        if (stateIsFolder) {
            // Neither switch is offered over a state that cannot be read.
            QVERIFY(card()->stateLabel()->text().startsWith(QStringLiteral("无法读取加密设置: ")));
            QVERIFY(!card()->turnOnButton()->isVisible() && !card()->turnOffButton()->isVisible());
            // Removing the folder alone does not update the card, so the page is told to show its
            // stored state again below.
            QVERIFY(QDir(stateFile).removeRecursively());
            page->showStoredAccounts(); // the page shown again
        } else {
            // No partly written state file may remain, since the next read would take it for the
            // real setting.
            QVERIFY(!QFile::exists(stateFile));
            disk->release();
        }
        QVERIFY(showsOff());
        QVERIFY(idle());

        card()->turnOnButton()->click();
        choose(kFirst);
        // The old failure message starts with "开启", so it cannot satisfy this wait; only the
        // outcome of the second try can.
        QCOMPARE(waitForMessage(QStringLiteral("加密")), QStringLiteral("加密已开启"));
        QVERIFY(DiaryEncryption::isEnabled());
        QVERIFY(showsOn());
    }

    // Work on any thread gets its answer from the app's dialog; once the app is gone nobody is
    // asked and nothing waits.
    void appAsksForThePassphrase_data()
    {
        // Covers both ways into the dialog: handed over from another thread, and called directly
        // on the thread that shows it.
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<QString>("answer"); // "" cancels
        QTest::newRow("worker thread, answered") << true << kFirst;
        QTest::newRow("worker thread, cancelled") << true << "";
        QTest::newRow("GUI thread, answered") << false << kSecond;
    }
    void appAsksForThePassphrase()
    {
        QFETCH(bool, fromWorker);
        QFETCH(QString, answer);
        openPage();
        const std::optional<QString> expected = answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
        QString asked;
        // Armed before either call. For the GUI thread it could not be done later, since ask()
        // returns only once the dialog is answered.
        answerPrompt(expected, &asked);
        const QString question = QStringLiteral("请输入备份的加密密码");
        // In the worker case this thread waits in awaitFuture(), and events must keep running
        // there for the dialog and the poll to work. Called directly, ask() runs the dialog's loop
        // itself. Both give the same optional: the typed text, or nothing after "取消".
        const std::optional<QString> got =
            fromWorker ? awaitFuture(QtConcurrent::run([question] { return PassphrasePrompt::ask(question); }))
                       : PassphrasePrompt::ask(question);
        QCOMPARE(got, expected);
        QCOMPARE(asked, question);

        // The window closes while a worker waits for the answer: it is let go unanswered.
        auto waiting = QtConcurrent::run([question] { return PassphrasePrompt::ask(question); });
        // Arming this after the worker has started is fine: the poll looks for a dialog that is
        // already visible just as well as for one still to come.
        onPrompt([this](QDialog *) {
            page = nullptr;
            app.stop();
        });
        QVERIFY(!awaitFuture(waiting));
        QVERIFY(!app.window());
        // With the app gone, a new question returns at once with no answer and no dialog. Were it
        // to wait, the test would hang here.
        QVERIFY(!awaitFuture(QtConcurrent::run([question] { return PassphrasePrompt::ask(question); })));
    }
};

QTEST_MAIN(TestEncryptionCard)
#include "test_encryption_card.moc"
