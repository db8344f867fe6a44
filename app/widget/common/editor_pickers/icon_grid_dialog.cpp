/*
 * Wraps the grid built by MarkdownDialogUtil in a dialog that remembers which icon was tapped. The
 * grid reports a tap through a callback, which stores the index and accepts the dialog, so the
 * opener can read chosenIndex() afterwards.
 */
#include "widget/common/editor_pickers/icon_grid_dialog.h"

#include "widget/common/editor_pickers/markdown_dialog_util.h"

#include <QAbstractButton>
#include <QVBoxLayout>
#include <algorithm>

IconGridDialog::IconGridDialog(const QString &heading, const QStringList &icons, QWidget *parent)
    : QDialog(parent), m_heading(heading)
{
    setWindowTitle(heading);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(MarkdownDialogUtil::buildGridViewContainer(heading, icons,
                                                                 [this](int index) {
                                                                     // Stored before accept(), because the signals that
                                                                     // accept() sends may already lead to a read of
                                                                     // chosenIndex().
                                                                     m_chosen = index;
                                                                     accept();
                                                                 },
                                                                 this));
}

QList<QAbstractButton *> IconGridDialog::iconButtons() const
{
    QList<QAbstractButton *> buttons = findChildren<QAbstractButton *>(QStringLiteral("gridIcon"));
    // The order of findChildren() follows the object tree, so the index property, compared as a
    // number, fixes the order.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
        return a->property("gridIndex").toInt() < b->property("gridIndex").toInt();
    });
    return buttons;
}
