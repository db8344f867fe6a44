#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QAbstractButton;

// The mood and the weather dialog: a heading and a grid of icons; a tap on an icon closes the
// dialog with that icon's index.
class IconGridDialog : public QDialog {
    Q_OBJECT
public:
    IconGridDialog(const QString &heading, const QStringList &icons, QWidget *parent = nullptr);

    QString heading() const { return m_heading; }
    // In the order of the icons given; -1 until an icon was tapped.
    int chosenIndex() const { return m_chosen; }
    QList<QAbstractButton *> iconButtons() const;

private:
    QString m_heading;
    int m_chosen = -1;
};
