#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class FlowLayout;

// The feedback page: the maker's contact channels and a form that sends a message to the service.
class FeedbackWidget : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackWidget(QWidget *parent = nullptr);

    QLineEdit *contactField() const { return m_contact; }
    QLineEdit *subjectField() const { return m_subject; }
    QLineEdit *contentField() const { return m_content; }
    QPushButton *sendButton() const { return m_send; }

signals:
    // A send ended (tests wait for it); `sent` tells whether the service took it.
    void sendFinished(bool sent);

private:
    QWidget *buildContactChannel();
    QWidget *buildContactItem(const QString &label, const QString &value, const QString &icon, QWidget *parent);
    QWidget *buildSendFeedback();
    QWidget *buildSendItem(const QString &label, const QString &hint, QLineEdit *&field, QWidget *parent);
    void send();

    QLineEdit *m_contact = nullptr;
    QLineEdit *m_subject = nullptr;
    QLineEdit *m_content = nullptr;
    QPushButton *m_send = nullptr;
};
