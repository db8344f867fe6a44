#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Builds the category page's dialogs; the page supplies the callbacks that do the work.
class CategoryDialogUtil {
public:
    CategoryDialogUtil() = delete;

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
