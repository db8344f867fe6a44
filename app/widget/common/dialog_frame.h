#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame the app's small dialogs share: the title as window title and as a bold 18-pixel line
// on top, the content under it, and a row of buttons aligned right at the bottom.
class DialogFrame {
public:
    // Lays out `dialog` (a dialog class calls it from its constructor).
    DialogFrame(QDialog *dialog, const QString &title);
    // A new dialog laid out so, modal and deleted once closed; not opened yet.
    static DialogFrame create(QWidget *parent, const QString &title);

    QDialog *dialog() const { return m_dialog; }
    // Where the content goes, between the title and the buttons.
    QVBoxLayout *content() const { return m_content; }
    // A content area at most 130 high inside it, for a dialog of text fields.
    QVBoxLayout *fieldArea() const;
    // The row of buttons: a button added is aligned right, after those added before.
    QHBoxLayout *buttons() const { return m_buttons; }
    // A button of the dialog added to that row; the default one answers Enter.
    QPushButton *addButton(const QString &text, bool isDefault = false) const;

private:
    QDialog *m_dialog;
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
};
