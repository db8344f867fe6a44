#pragma once

#include "model/category.h"
#include "widget/category/category_dialog_util.h"

#include <QWidget>
#include <functional>
#include <memory>

class CategoryGridView;
class CategoryListModel;
class QDialog;
class QLabel;
class QStackedWidget;
class QToolButton;

// The category grid with its header line. Reads the categories once when made; adds, edits,
// re-covers and deletes change its own list next to the database write.
class CategoryWidget : public QWidget {
    Q_OBJECT
public:
    using OpenCategory = std::function<void(const Category &)>;

    explicit CategoryWidget(OpenCategory openCategory, QWidget *parent = nullptr);

    CategoryListModel *model() const { return m_model; }
    CategoryGridView *gridView() const { return m_view; }
    QLabel *headerLabel() const { return m_header; }
    QToolButton *addButton() const { return m_add; }
    // True while the list is empty: only the progress indicator shows.
    bool isShowingProgress() const;
    // What the add and edit dialogs' fields hold.
    const std::shared_ptr<CategoryFieldTexts> &fieldTexts() const { return m_texts; }

    // Loads the categories; stores the default category when there is none.
    void initData();

    // Open the dialogs (not blocking); each returns the open dialog.
    QDialog *showCreateDialog();
    void addDefaultCategory();
    QDialog *showUpdateDialog(int position);
    QDialog *showChangeCoverDialog(const Category &category);

    // What the card menu's entries do for the card at `position` (CategoryMenuUtil values).
    void menuCallback(int position, int value);
    // The cover dialog's callback: makes `given` the cover of category `id`. False, and nothing
    // changed, when `given` is neither a web address nor a readable file.
    bool changeCover(qint64 id, const QString &given);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildOperationList();
    QWidget *buildGridView();
    void rebuild();
    void deleteAt(int position);

    OpenCategory m_openCategory;
    std::shared_ptr<CategoryFieldTexts> m_texts = std::make_shared<CategoryFieldTexts>();
    int m_pendingDeletes = 0; // deletes sent and not yet done
    CategoryListModel *m_model = nullptr;
    CategoryGridView *m_view = nullptr;
    QLabel *m_header = nullptr;
    QToolButton *m_add = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_progress = nullptr;
};
