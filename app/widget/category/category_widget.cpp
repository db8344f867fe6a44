#include "widget/category/category_widget.h"

#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "gui/app_image.h"
#include "gui/picture_cache.h"
#include "gui/snake_util.h"
#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/category/category_card_delegate.h"
#include "widget/category/category_cover.h"
#include "widget/category/category_grid_view.h"
#include "widget/category/category_list_model.h"
#include "widget/category/category_menu_util.h"
#include "widget/category/elided_label.h"
#include "widget/common/title/title_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
CategoryDao &categoryDao() { return AppDB::instance().categoryDao(); }
} // namespace

CategoryWidget::CategoryWidget(OpenCategory openCategory, QWidget *parent)
    : QWidget(parent), m_openCategory(std::move(openCategory)), m_model(new CategoryListModel(this))
{
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_progress = new QWidget(m_stack);
    auto *progressLayout = new QVBoxLayout(m_progress);
    auto *bar = new QProgressBar(m_progress);
    bar->setRange(0, 0); // busy
    bar->setTextVisible(false);
    bar->setFixedSize(160, 6);
    progressLayout->addWidget(bar, 0, Qt::AlignCenter);
    m_stack->addWidget(m_progress);

    auto *content = new QWidget(m_stack);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 30, 30, 0);
    column->setSpacing(0);
    column->addWidget(buildOperationList());
    column->addSpacing(50);
    column->addWidget(buildGridView(), 1);
    m_stack->addWidget(content);

    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Page));
        setPalette(pal);
        pal = m_header->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::Text));
        m_header->setPalette(pal);
        // The grey line icon, in the muted text colour so it stays visible on the dark page.
        const QSize size = m_add->iconSize();
        m_add->setIcon(QPixmap::fromImage(IconTint::render(QStringLiteral("assets/images/ic_add.svg"), size,
                                                           Theme::color(Theme::Role::TextMuted), 2.0)));
    });

    rebuild();
    initData();
}

QWidget *CategoryWidget::buildOperationList()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_header = new ElidedLabel(QString(), row);
    QFont font = m_header->font();
    font.setPixelSize(24);
    m_header->setFont(font);
    layout->addWidget(m_header, 1);
    m_add = TitleParts::iconButton(QStringLiteral("assets/images/ic_add.svg"), 24, tr("新增分类"), row);
    layout->addWidget(m_add);
    connect(m_add, &QToolButton::clicked, this, [this] { showCreateDialog(); });
    return row;
}

QWidget *CategoryWidget::buildGridView()
{
    PictureCache &pictures = AppImage::cache();
    m_view = new CategoryGridView(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CategoryCardDelegate(pictures, m_view));
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QAbstractItemView { background: transparent; }"));
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_openCategory && index.isValid())
            m_openCategory(m_model->at(index.row()));
    });
    // Covers arrive after the first paint; the few cards simply repaint.
    connect(&pictures, &PictureCache::loaded, m_view, [this] { m_view->viewport()->update(); });
    return m_view;
}

bool CategoryWidget::isShowingProgress() const { return m_stack->currentWidget() == m_progress; }

void CategoryWidget::rebuild()
{
    m_header->setText(tr("所有分类 %1").arg(m_model->rowCount()));
    m_stack->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
    m_view->viewport()->update();
}

void CategoryWidget::initData()
{
    whenReady(this, categoryDao().getByTimeDesc(), [this](const QList<Category> &categories) {
        m_model->replaceAll(categories);
        if (!categories.isEmpty())
            return rebuild();
        addDefaultCategory();
    });
}

// The page always has a category to file notes into: the default one when none is left.
void CategoryWidget::addDefaultCategory()
{
    Category fallback;
    // Stored in the diary: the same words whatever the language shown.
    fallback.categoryName = QStringLiteral("默认分类");
    fallback.categoryDesc = QStringLiteral("未设置分类日记");
    fallback.isDefault = 0;
    whenReady(this, categoryDao().insert(fallback), [this, fallback] {
        m_model->append(fallback);
        rebuild();
    });
}

bool CategoryWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton) {
            const QModelIndex index = m_view->indexAt(press->position().toPoint());
            if (index.isValid()) {
                const qint64 id = m_model->at(index.row()).id;
                // The position is taken when the choice is made: the list may change meanwhile.
                CategoryMenuUtil::showOperationMenu(this, *press, [this, id](int value) {
                    const int position = m_model->rowOfId(id);
                    if (position >= 0)
                        menuCallback(position, value);
                });
            }
            return true; // only the primary button selects or opens
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CategoryWidget::menuCallback(int position, int value)
{
    switch (value) {
    case CategoryMenuUtil::Delete:
        qCDebug(lcUi).noquote() << QStringLiteral("delete currentIndex = ") + QString::number(position);
        deleteAt(position);
        break;
    case CategoryMenuUtil::Edit:
        qCDebug(lcUi).noquote() << QStringLiteral("update currentIndex = ") + QString::number(position);
        showUpdateDialog(position);
        break;
    case CategoryMenuUtil::ChangeCover:
        showChangeCoverDialog(m_model->at(position));
        break;
    default:
        break;
    }
}

void CategoryWidget::deleteAt(int position)
{
    // The last category stays (with its id, cover and notes) rather than coming back as a new
    // default one; deletes still on their way count as done.
    if (m_model->rowCount() - m_pendingDeletes <= 1) {
        SnakeUtil::show(this, tr("至少保留一个分类"));
        return;
    }
    const qint64 id = m_model->at(position).id;
    ++m_pendingDeletes;
    // Only the category row goes: its notes keep their categoryId and stay in the all-notes list.
    whenReady(
        this, categoryDao().remove(id),
        [this, id](int) {
            --m_pendingDeletes;
            m_model->removeAt(m_model->rowOfId(id));
            if (m_model->rowCount() == 0)
                return addDefaultCategory();
            rebuild();
        },
        [this](const QString &cause) {
            --m_pendingDeletes;
            SnakeUtil::show(this, tr("删除失败: %1").arg(cause));
        });
}

QDialog *CategoryWidget::showCreateDialog()
{
    // A new category starts from empty fields, whatever another dialog left in them.
    *m_texts = CategoryFieldTexts{};
    QDialog *dialog = CategoryDialogUtil::createCategoryDialog(this, m_texts, [this] {
        Category category;
        category.categoryName = m_texts->name;
        category.categoryDesc = m_texts->desc;
        QFuture<void> written = categoryDao().insert(category);
        whenReady(this, written, [this, category] {
            m_model->insertAt(0, category);
            rebuild();
        });
        return written;
    });
    dialog->open();
    return dialog;
}

QDialog *CategoryWidget::showUpdateDialog(int position)
{
    // The dialog is opened for the category now at `position`; it edits that category even if
    // another card goes away meanwhile.
    const qint64 id = m_model->at(position).id;
    // The fields show this category's own name and description, never another dialog's leftovers.
    *m_texts = CategoryFieldTexts{m_model->at(position).categoryName, m_model->at(position).categoryDesc};
    QDialog *dialog = CategoryDialogUtil::createUpdateDialog(this, m_texts, [this, id] {
        const int row = m_model->rowOfId(id);
        if (row < 0)
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("category is gone")));
        Category category = m_model->at(row);
        category.categoryName = m_texts->name;
        category.categoryDesc = m_texts->desc;
        QFuture<void> written = categoryDao().update(category);
        // The entry changes once the row did, so the grid never shows what was not stored.
        whenReady(this, written, [this, category] {
            m_model->replace(category);
            rebuild();
        });
        return written;
    });
    dialog->open();
    return dialog;
}

QDialog *CategoryWidget::showChangeCoverDialog(const Category &category)
{
    const qint64 id = category.id;
    QDialog *dialog = CategoryDialogUtil::selectPictureDialog(
        this, [this, id](const QString &given) { return changeCover(id, given); });
    dialog->open();
    return dialog;
}

bool CategoryWidget::changeCover(qint64 id, const QString &given)
{
    const int row = m_model->rowOfId(id);
    if (row < 0)
        return false;
    const std::optional<QString> cover = CategoryCover::coverFor(given);
    if (!cover)
        return false;
    Category category = m_model->at(row);
    category.categoryCover = *cover;
    // The picture file may have been replaced under the same name, or a failed address may
    // answer now: load it afresh.
    AppImage::cache().invalidate(*cover);
    AppImage::cache().forgetFailure(*cover);
    // Not awaited: the page shows the new cover until the categories are read again.
    categoryDao().update(category);
    m_model->replace(category);
    rebuild();
    return true;
}
