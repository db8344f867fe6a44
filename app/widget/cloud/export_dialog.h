#pragma once

#include "exchange/export/export_request.h"
#include "model/category.h"

#include <QDialog>
#include <QFuture>
#include <QList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

// "导出": the format (Markdown, HTML, PDF, JSON), the category ("全部分类" or one) and, when
// "只导出这段时间" is ticked, the local days from and to (both included). The answer has no
// target yet: the folder is chosen next.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    ExportDialog(const QList<Category> &categories, QWidget *parent = nullptr);

    // A modal dialog over `parent`, deleted once closed: the choice, or nothing when cancelled.
    // Does not block.
    static QFuture<std::optional<ExportRequest>> choose(QWidget *parent, const QList<Category> &categories);
    // When set, answers instead of showing the dialog (tests).
    static std::function<std::optional<ExportRequest>(const QList<Category> &)> answer;

    ExportRequest request() const;
    QComboBox *formatBox() const { return m_format; }
    QComboBox *categoryBox() const { return m_category; }
    QCheckBox *rangeBox() const { return m_range; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QPushButton *okButton() const { return m_ok; }

private:
    void validate();

    QComboBox *m_format;
    QComboBox *m_category;
    QCheckBox *m_range;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_ok;
};
