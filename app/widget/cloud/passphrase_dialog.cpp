/*
 * Asks for an encryption passphrase in two forms. PassphraseDialog takes a new one typed twice:
 * each text change runs validate(), which gets the verdict from EncryptionService and decides
 * whether 确定 can be pressed, and choose() delivers the text through a future. askPassphrase()
 * builds a smaller dialog with one field and waits for it in exec(), so its caller gets the text
 * as a plain return value. Both make their fields with hiddenField().
 */
#include "widget/cloud/passphrase_dialog.h"

#include "crypto/encryption_service.h"
#include "gui/theme/theme_colors.h"
#include "widget/common/dialog_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 300;

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    return label;
}

QLineEdit *hiddenField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedHeight(32);
    edit->setMinimumWidth(kFieldWidth);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;")); // "•", as in the WebDAV login
    return edit;
}

// A wrapped line of 12-pixel text in `colour`.
QLabel *note(const QString &name, Theme::Role colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as it is.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    // The colour is set in a callback so that it can be worked out again when the look changes,
    // rather than being fixed when the label is made.
    Theme::follow(label, [label, colour] {
        label->setStyleSheet(Theme::css(QStringLiteral("color: @%1;").arg(Theme::tokenName(colour))));
    });
    return label;
}

} // namespace

PassphraseDialog::PassphraseDialog(Purpose purpose, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("passphraseDialog"));
    const DialogFrame frame(this, purpose == Purpose::TurnOn ? tr("开启加密") : tr("修改密码"));
    QVBoxLayout *content = frame.content();
    content->setSpacing(6);
    content->addSpacing(6);
    content->addWidget(fieldLabel(tr("密码"), this));
    m_first = hiddenField(QStringLiteral("passphrase"), this);
    content->addWidget(m_first);
    content->addSpacing(4);
    content->addWidget(fieldLabel(tr("再次输入"), this));
    m_repeat = hiddenField(QStringLiteral("passphraseRepeat"), this);
    content->addWidget(m_repeat);
    m_strength = note(QStringLiteral("passphraseStrength"), Theme::Role::TextHint, this);
    content->addWidget(m_strength);
    m_problem = note(QStringLiteral("passphraseProblem"), Theme::Role::Error, this);
    content->addWidget(m_problem);
    auto *warning = note(QStringLiteral("passphraseWarning"), Theme::Role::Warning, this);
    warning->setText(tr("请牢记此密码: 忘记密码将无法恢复, 加密的备份和同步数据也将无法打开。"));
    content->addSpacing(4);
    content->addWidget(warning);
    content->addSpacing(8);

    QPushButton *cancel = frame.addButton(tr("取消"));
    cancel->setObjectName(QStringLiteral("cancel"));
    m_ok = frame.addButton(tr("确定"), true);
    m_ok->setObjectName(QStringLiteral("ok"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_first, &QLineEdit::textChanged, this, &PassphraseDialog::validate);
    connect(m_repeat, &QLineEdit::textChanged, this, &PassphraseDialog::validate);
    // Nothing has been typed yet, so no signal has run this: it hides the problem and strength
    // lines and sets the first state of 确定.
    validate();
}

// Returned exactly as typed, without trimming: spaces at either end are part of the passphrase.
QString PassphraseDialog::passphrase() const { return m_first->text(); }

// Said as soon as it is known: the rule a typed passphrase breaks, or a repeat that differs.
// Nothing is said of fields not typed in yet.
void PassphraseDialog::validate()
{
    const QString first = m_first->text();
    const QString repeat = m_repeat->text();
    // An empty refusal means the service takes the passphrase; otherwise it is the text to show.
    const QString refusal = EncryptionService::refusal(first);
    QString problem;
    // A broken rule is reported before a mismatch, so only one problem shows at a time. With the
    // first field empty and "x" in the second, this branch is skipped and the mismatch is
    // reported.
    if (!first.isEmpty() && !refusal.isEmpty())
        problem = refusal;
    else if (!repeat.isEmpty() && repeat != first)
        problem = tr("两次输入的密码不一致");
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_strength->setText(tr("密码强度: %1").arg(EncryptionService::strength(first)));
    m_strength->setVisible(!first.isEmpty());
    // This tests the conditions themselves and not the shown problem: after a good first entry
    // with the repeat still empty no problem is shown, yet the button has to stay disabled because
    // the two differ.
    m_ok->setEnabled(refusal.isEmpty() && repeat == first);
}

QFuture<std::optional<QString>> PassphraseDialog::choose(QWidget *parent, Purpose purpose)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    const auto finish = [promise](const std::optional<QString> &answer) {
        // The destroyed handler calls this again after a normal close; by then the future is
        // finished and the first answer is kept.
        if (promise->future().isFinished())
            return;
        promise->addResult(answer);
        promise->finish();
    };
    auto *dialog = new PassphraseDialog(purpose, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // The passphrase is read while the fields still exist, since the deletion asked for by
    // WA_DeleteOnClose comes later.
    connect(dialog, &QDialog::finished, dialog, [dialog, finish](int result) {
        finish(result == QDialog::Accepted ? std::optional<QString>(dialog->passphrase()) : std::nullopt);
    });
    // Covers a dialog that goes away with its parent, where finished is never emitted.
    connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
    return future;
}

std::optional<QString> askPassphrase(QWidget *parent, const QString &question)
{
    if (!parent)
        return std::nullopt;
    // exec() runs a nested event loop in which the parent can be deleted and take this dialog
    // along; the QPointer then turns null, where a plain pointer would dangle.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("passphrasePrompt"));
    const DialogFrame frame(dialog, PassphraseDialog::tr("输入加密密码"));
    auto *text = new QLabel(question, dialog);
    text->setObjectName(QStringLiteral("passphraseQuestion"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    frame.content()->addWidget(text);
    QLineEdit *field = hiddenField(QStringLiteral("passphrase"), dialog);
    frame.content()->addWidget(field);
    frame.content()->addSpacing(8);
    QPushButton *cancel = frame.addButton(PassphraseDialog::tr("取消"));
    cancel->setObjectName(QStringLiteral("cancel"));
    QPushButton *ok = frame.addButton(PassphraseDialog::tr("确定"), true);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setEnabled(false);
    // Only emptiness is checked: the rules for a new passphrase are not applied here, and whether
    // this one is right is left to the caller.
    QObject::connect(field, &QLineEdit::textChanged, ok, [ok](const QString &typed) { ok->setEnabled(!typed.isEmpty()); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = dialog->exec();
    // Has to come before field is used, as the field is a child of the dialog and was deleted with
    // it.
    if (!dialog) // its window was closed meanwhile
        return std::nullopt;
    std::optional<QString> answer;
    if (result == QDialog::Accepted)
        answer = field->text();
    // The text has been copied out by now. The dialog does not delete itself after exec() and
    // would otherwise stay, with the typed passphrase, as long as its parent.
    delete dialog.data();
    return answer;
}
