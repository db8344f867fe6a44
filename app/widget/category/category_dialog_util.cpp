#include "widget/category/category_dialog_util.h"

#include "app_proxy/app_path.h"
#include "platform/platform.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "utils/picture_util.h"
#include "widget/common/dialog_frame.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <exception>

namespace {

// Writes a copy through a temporary file that replaces the target only once complete, so an
// interrupted copy never leaves half a picture, and a source that is the target (through
// another path) is read whole before it is replaced.
bool copyReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false; // QSaveFile drops its temporary file unless committed
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    return out.commit();
}

QLineEdit *textField(QWidget *parent, const QString &objectName, const QString &hint,
                     const std::shared_ptr<CategoryFieldTexts> &texts, QString CategoryFieldTexts::*text)
{
    auto *field = new QLineEdit((*texts).*text, parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setMinimumWidth(280);
    // The page's texts follow every keystroke, so they outlive the dialog.
    QObject::connect(field, &QLineEdit::textChanged, field, [texts, text](const QString &t) { (*texts).*text = t; });
    return field;
}

// The add and edit dialogs: name and description fields, "取消" and the confirm button.
QDialog *fieldsDialog(QWidget *parent, const QString &title, const QString &confirmText,
                      std::shared_ptr<CategoryFieldTexts> texts, std::function<QFuture<void>()> onConfirm)
{
    const DialogFrame frame = DialogFrame::create(parent, title);
    QDialog *dialog = frame.dialog();
    QVBoxLayout *fields = frame.fieldArea();
    QWidget *area = fields->parentWidget();
    fields->addWidget(textField(area, QStringLiteral("nameField"), CategoryDialogUtil::tr("输入分类名称"), texts, &CategoryFieldTexts::name));
    fields->addWidget(textField(area, QStringLiteral("descField"), CategoryDialogUtil::tr("输入分类描述"), texts, &CategoryFieldTexts::desc));

    QPushButton *cancel = frame.addButton(CategoryDialogUtil::tr("取消"));
    QPushButton *confirm = frame.addButton(confirmText, true);

    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, confirm, onConfirm = std::move(onConfirm)] {
        QFuture<void> done;
        try {
            done = onConfirm();
        } catch (const std::exception &e) {
            qCDebug(lcFiles).noquote() << QStringLiteral("category dialog failed = ") + QString::fromUtf8(e.what());
            return;
        }
        // One write per press: the button waits for the write it started.
        confirm->setEnabled(false);
        whenReady(
            dialog, done, [dialog] { dialog->accept(); },
            [confirm](const QString &) { confirm->setEnabled(true); });
    });
    return dialog;
}

} // namespace

std::optional<QString> CategoryDialogUtil::copyToPictureFolder(const QString &source)
{
    const QFileInfo from(source);
    if (!from.isFile() || !from.isReadable() || from.fileName().isEmpty())
        return std::nullopt;
    QString folder;
    try {
        folder = AppAssetPath::getImage();
    } catch (const std::exception &e) {
        qCDebug(lcFiles).noquote() << QStringLiteral("copy failed = ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
    const QString target = folder + from.fileName();
    // Copying a file onto itself would truncate it first; a picture already in the folder is
    // the copy.
    const QFileInfo to(target);
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
        return target;
    if (!copyReplacing(source, target))
        return std::nullopt;
    return target;
}

QDialog *CategoryDialogUtil::selectPictureDialog(QWidget *parent, std::function<bool(const QString &)> pictureCallback)
{
    const DialogFrame frame = DialogFrame::create(parent, tr("选择图片"));
    QDialog *dialog = frame.dialog();
    QVBoxLayout *fields = frame.fieldArea();
    auto *link = new QLineEdit(fields->parentWidget());
    link->setObjectName(QStringLiteral("linkField"));
    link->setPlaceholderText(tr("链接URL"));
    fields->addWidget(link);

    QPushButton *cancel = frame.addButton(tr("取消"));
    frame.buttons()->addSpacing(30);
    QPushButton *local = frame.addButton(tr("本地图片"));
    QPushButton *update = frame.addButton(tr("更新"), true);

    auto callback = std::make_shared<std::function<bool(const QString &)>>(std::move(pictureCallback));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(local, &QPushButton::clicked, dialog, [dialog, callback] {
        // The desktop chooser runs its own event loop, during which the page (and this dialog
        // with it) may go away.
        const QPointer<QDialog> alive(dialog);
        const QStringList chosen = Platform::instance().chooseFiles(dialog, tr("选择图片"),
                                                                    tr("图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
        if (!alive || !PictureUtil::isPickerPicture(chosen))
            return;
        const std::optional<QString> copy = copyToPictureFolder(chosen.first());
        if (copy && (*callback)(*copy))
            dialog->accept();
    });
    QObject::connect(update, &QPushButton::clicked, dialog, [dialog, link, callback] {
        if ((*callback)(link->text()))
            dialog->accept();
    });
    return dialog;
}

QDialog *CategoryDialogUtil::createCategoryDialog(QWidget *parent, std::shared_ptr<CategoryFieldTexts> texts,
                                                  std::function<QFuture<void>()> onConfirm)
{
    return fieldsDialog(parent, tr("新增"), tr("增加"), std::move(texts), std::move(onConfirm));
}

QDialog *CategoryDialogUtil::createUpdateDialog(QWidget *parent, std::shared_ptr<CategoryFieldTexts> texts,
                                                std::function<QFuture<void>()> onConfirm)
{
    return fieldsDialog(parent, tr("编辑"), tr("更新"), std::move(texts), std::move(onConfirm));
}
