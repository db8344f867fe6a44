#include "widget/category/category_dialog_util.h"

#include "app_proxy/app_path.h"
#include "platform/platform.h"
#include "utils/log.h"
#include "utils/picture_util.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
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
        logLine(QStringLiteral("copy failed = ") + QString::fromUtf8(e.what()));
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
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(QStringLiteral("选择图片"));

    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("选择图片"), dialog);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *content = new QWidget(dialog);
    content->setMaximumHeight(130);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto *link = new QLineEdit(content);
    link->setObjectName(QStringLiteral("linkField"));
    link->setPlaceholderText(QStringLiteral("链接URL"));
    contentLayout->addWidget(link);
    layout->addWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    auto *local = new QPushButton(QStringLiteral("本地图片"), dialog);
    auto *update = new QPushButton(QStringLiteral("更新"), dialog);
    update->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addSpacing(30);
    buttons->addWidget(local);
    buttons->addWidget(update);
    layout->addLayout(buttons);

    auto callback = std::make_shared<std::function<bool(const QString &)>>(std::move(pictureCallback));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(local, &QPushButton::clicked, dialog, [dialog, callback] {
        // The desktop chooser runs its own event loop, during which the page (and this dialog
        // with it) may go away.
        const QPointer<QDialog> alive(dialog);
        const QStringList chosen = Platform::instance().chooseFiles(dialog, QStringLiteral("选择图片"), QString());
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
