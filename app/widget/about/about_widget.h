#pragma once

#include <QWidget>

class FlowLayout;
class QLabel;

// The About page: the description card, the members card and the supporters card. Its people and
// texts are settings of the build (AppConfig).
class AboutWidget : public QWidget {
    Q_OBJECT
public:
    explicit AboutWidget(QWidget *parent = nullptr);

    // The description text as shown, one entry per line, indentation included.
    QStringList descriptionLines() const;
    FlowLayout *developerGrid() const { return m_developers; }

private:
    QWidget *buildDescCard();
    QWidget *buildMemberCard();
    QWidget *buildMemberCardLeft(QWidget *parent);
    QWidget *buildMemberCardRight(QWidget *parent);
    QWidget *buildUserCard();

    QLabel *m_description = nullptr;
    FlowLayout *m_developers = nullptr;
};
