#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

// The texts of the add and edit dialogs' name and description fields. The page fills them before
// each dialog opens: empty for a new category, the category's own for an edit.
struct CategoryFieldTexts {
    QString name;
    QString desc;
};

// Builds the category page's dialogs; the page supplies the callbacks that do the work.
class CategoryDialogUtil {
    Q_DECLARE_TR_FUNCTIONS(CategoryDialogUtil)

public:
    CategoryDialogUtil() = delete;

    // The add dialog "新增": the name field over the description field (both hinted
    // "输入分类名称" and "输入分类描述", showing and editing `texts`), "取消" and "增加". "增加" runs `onConfirm`
    // and accepts once its future finished; a failed future leaves the dialog open. Modal,
    // deletes itself when closed, returned unopened.
    static QDialog *createCategoryDialog(QWidget *parent, std::shared_ptr<CategoryFieldTexts> texts,
                                         std::function<QFuture<void>()> onConfirm);
    // The edit dialog "编辑": the same fields, "取消" and "更新"; otherwise as the add dialog.
    static QDialog *createUpdateDialog(QWidget *parent, std::shared_ptr<CategoryFieldTexts> texts,
                                       std::function<QFuture<void>()> onConfirm);

    // The change-picture dialog "选择图片": a link field and "取消", "本地图片", "更新".
    // "本地图片" lets the user choose a picture file, copies it into the picture folder under its
    // own name and calls `pictureCallback` with the copy's full path; "更新" calls it with the
    // link field's text as typed. The dialog accepts when the callback returns true and stays
    // open otherwise. It is modal, deletes itself when closed, and is returned unopened.
    static QDialog *selectPictureDialog(QWidget *parent, std::function<bool(const QString &)> pictureCallback);

    // Copies the file at `source` into the picture folder under its own file name, replacing a
    // file of that name, and returns the copy's full path; none when `source` is no readable
    // file. A source that already is that copy is left as it is.
    static std::optional<QString> copyToPictureFolder(const QString &source);
};
