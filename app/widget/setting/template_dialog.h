#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPlainTextEdit;

// "模板": the text a new note starts with, the default one and one per weekday. Saving writes
// every template that changed; a failure is said in the dialog and it stays open.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit TemplateDialog(QWidget *parent = nullptr);

    // 0 the default template, 1 Monday … 7 Sunday.
    QComboBox *daySelector() const { return m_day; }
    QPlainTextEdit *editor() const { return m_text; }
    QLabel *preview() const { return m_preview; }
    // Stores what changed; false (the reason shown) when the settings refuse it.
    bool save();

private:
    void showDay(int index);
    void updatePreview();

    QComboBox *m_day = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_problem = nullptr;
    QStringList m_stored; // as read, per day (0 the default)
    QStringList m_texts;  // as edited
    int m_shown = 0;
};
