// CloudDialogUtil::showWebdavList: the backups on the server, one painted row each.
#include "widget/cloud/cloud_dialog_util.h"

#include "gui/theme/theme_colors.h"
#include "utils/date_util.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPromise>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Static, so an answer set once is used by each later call until it is reset to an empty function.
std::function<std::optional<AssetItem>(const QList<AssetItem> &)> CloudDialogUtil::listAnswer;

namespace {

// Carries the formatted date from the model to the delegate, beside the name in the display role.
constexpr int kDateRole = Qt::UserRole + 1;

// Name in the text colour at 14 over the date in grey at 12.
class BackupRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 52 is the sum of what paint() uses: 6 above, 22 for the name, 18 for the date and 6 below,
    // so these numbers change together. The width is left to the view.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {0, 52}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses the same painter for the other rows, so the font and pen set here have to
        // be undone at the end.
        painter->save();
        // The base class does not paint, so a selected row looks like the others; hovering is the
        // only state shown.
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, Theme::color(Theme::Role::SurfaceHover));
        // In the 394 wide dialog with 16 at each side a row is at most 362 wide, which leaves 338
        // for the text.
        const QRect r = option.rect.adjusted(12, 6, -12, -6);
        QFont name = option.font;
        name.setPixelSize(14);
        painter->setFont(name);
        painter->setPen(Theme::color(Theme::Role::Text));
        // The name is measured with the font it is drawn in, or the cut would miss the edge.
        // Cutting the middle keeps both the start and the end of a long name readable.
        painter->drawText(QRect(r.left(), r.top(), r.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(name).elidedText(index.data().toString(), Qt::ElideMiddle, r.width()));
        QFont date = option.font;
        date.setPixelSize(12);
        painter->setFont(date);
        painter->setPen(Theme::color(Theme::Role::TextHint));
        painter->drawText(QRect(r.left(), r.top() + 22, r.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(kDateRole).toString());
        painter->restore();
    }
};

} // namespace

// Each way out goes through finish(): a click passes the item, a rejected or deleted dialog passes
// nothing, and whichever comes first settles the future.
QFuture<std::optional<AssetItem>> CloudDialogUtil::showWebdavList(QWidget *parent, const QList<AssetItem> &items)
{
    auto promise = std::make_shared<QPromise<std::optional<AssetItem>>>();
    QFuture<std::optional<AssetItem>> future = promise->future();
    promise->start();
    const auto finish = [promise](const std::optional<AssetItem> &answer) {
        // After a click the destroyed handler still calls this with nothing, which must not
        // replace the chosen item.
        if (promise->future().isFinished())
            return;
        promise->addResult(answer);
        promise->finish();
    };
    if (listAnswer) {
        finish(listAnswer(items));
        return future;
    }

    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("webdavListDialog"));
    dialog->setWindowTitle(tr("选择恢复文件"));
    dialog->setModal(true);
    dialog->setFixedSize(394, 525);
    Theme::follow(dialog, [dialog] { dialog->setStyleSheet(Theme::css(QStringLiteral("QDialog { background: @surface; }"))); });
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 20, 16, 16);
    auto *title = new QLabel(tr("选择恢复文件"), dialog);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(10);

    // A view does not own its model, so the dialog is made the parent and both go together.
    auto *model = new QStandardItemModel(dialog);
    // Rows are added in the order of `items`, and the click handler uses the row number as an
    // index into that list; sorting or filtering the model alone would pick the wrong backup.
    for (const AssetItem &item : items) {
        auto *row = new QStandardItem(item.name);
        row->setData(DateUtil::getTimeText(item.modifyTime), kDateRole);
        // Standard items are editable by default, and a double click would open an editor over the
        // name.
        row->setEditable(false);
        model->appendRow(row);
    }
    auto *list = new QListView(dialog);
    list->setObjectName(QStringLiteral("backups"));
    list->setModel(model);
    list->setItemDelegate(new BackupRowDelegate(list));
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(list, 1);

    // The list is captured by value because the parameter is only a reference and the click comes
    // after this function has returned. A single click is the choice, with no further
    // confirmation.
    QObject::connect(list, &QListView::clicked, dialog, [dialog, items, finish](const QModelIndex &index) {
        finish(items.value(index.row()));
        dialog->accept();
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [finish] { finish(std::nullopt); });
    // A dialog deleted with its parent is not rejected first, so the empty answer has to come from
    // here.
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
    return future;
}
