/*
 * Collects what to export through a modal form: a format, a category and, if wanted, a span of
 * days. choose() is the way in: it opens the dialog and returns a future at once, and the dialog's
 * finished signal later fills that future with what request() reads from the widgets. The check
 * box and both date fields report to validate(), which keeps 导出 disabled while the span runs
 * backwards.
 */
#include "widget/cloud/export_dialog.h"

#include "platform/platform.h"
#include "widget/common/dialog_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

std::function<std::optional<ExportRequest>(const QList<Category> &)> ExportDialog::answer;

ExportDialog::ExportDialog(const QList<Category> &categories, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("exportDialog"));
    const DialogFrame frame(this, tr("导出"));
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 6, 0, 6);
    form->setSpacing(10);

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("exportFormat"));
    // The enum value travels as the item's data and request() casts it back, so rows can be
    // reordered or reworded without touching request().
    m_format->addItem(tr("Markdown 文件夹 (每篇一个 .md 文件)"), int(ExportFormat::Markdown));
    m_format->addItem(tr("网页 (一个 .html 文件)"), int(ExportFormat::Html));
    m_format->addItem(tr("PDF 文档"), int(ExportFormat::Pdf));
    m_format->addItem(tr("JSON (jrnl 格式)"), int(ExportFormat::Json));
    form->addRow(tr("格式"), m_format);

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("exportCategory"));
    // Carries no id and has to stay at row 0: request() takes any index above 0 as a single
    // category.
    m_category->addItem(tr("全部分类"));
    for (const Category &c : categories)
        m_category->addItem(c.categoryName, c.id);
    form->addRow(tr("分类"), m_category);

    m_range = new QCheckBox(tr("只导出这段时间"), this);
    m_range->setObjectName(QStringLiteral("exportRange"));
    form->addRow(QString(), m_range);
    const QDate today = QDateTime::fromMSecsSinceEpoch(Platform::instance().nowMs()).date();
    const auto dateEdit = [this](const QString &name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    // addMonths() clamps to the end of a shorter month, so a dialog opened on 31 March starts at
    // the last day of February.
    m_from = dateEdit(QStringLiteral("exportFrom"), today.addMonths(-1));
    m_to = dateEdit(QStringLiteral("exportTo"), today);
    form->addRow(tr("从"), m_from);
    form->addRow(tr("到"), m_to);
    frame.content()->addLayout(form);

    QPushButton *cancel = frame.addButton(tr("取消"));
    cancel->setObjectName(QStringLiteral("cancel"));
    m_ok = frame.addButton(tr("导出"), true);
    m_ok->setObjectName(QStringLiteral("ok"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_range, &QCheckBox::toggled, this, &ExportDialog::validate);
    connect(m_from, &QDateEdit::dateChanged, this, &ExportDialog::validate);
    connect(m_to, &QDateEdit::dateChanged, this, &ExportDialog::validate);
    // No signal has fired yet, so the first state is set by hand: the box is unticked, both dates
    // are disabled and 导出 is enabled.
    validate();
}

void ExportDialog::validate()
{
    m_from->setEnabled(m_range->isChecked());
    m_to->setEnabled(m_range->isChecked());
    // Equal dates pass and mean a single day. With the box unticked the dates are not compared at
    // all.
    m_ok->setEnabled(!m_range->isChecked() || m_from->date() <= m_to->date());
}

ExportRequest ExportDialog::request() const
{
    ExportRequest request;
    request.format = ExportFormat(m_format->currentData().toInt());
    if (m_category->currentIndex() > 0)
        request.categoryId = m_category->currentData().toLongLong();
    // Unticked, from and to keep the defaults of ExportRequest, whatever the disabled fields show.
    if (m_range->isChecked()) {
        request.from = m_from->date();
        request.to = m_to->date();
    }
    return request;
}

QFuture<std::optional<ExportRequest>> ExportDialog::choose(QWidget *parent, const QList<Category> &categories)
{
    if (answer)
        return QtFuture::makeReadyFuture(answer(categories));
    auto promise = std::make_shared<QPromise<std::optional<ExportRequest>>>();
    QFuture<std::optional<ExportRequest>> future = promise->future();
    promise->start();
    const auto finish = [promise](const std::optional<ExportRequest> &choice) {
        // Closing normally gets here twice, from finished and then from destroyed; the first
        // answer stands.
        if (promise->future().isFinished())
            return;
        promise->addResult(choice);
        promise->finish();
    };
    auto *dialog = new ExportDialog(categories, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // The widgets can still be read here, because WA_DeleteOnClose deletes the dialog only after
    // control is back in the event loop.
    connect(dialog, &QDialog::finished, dialog, [dialog, finish](int result) {
        finish(result == QDialog::Accepted ? std::optional<ExportRequest>(dialog->request()) : std::nullopt);
    });
    // A dialog deleted together with its parent never emits finished, so this gives the waiting
    // code its empty answer.
    connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
    return future;
}
