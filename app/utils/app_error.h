#pragma once

#include <QException>
#include <QString>
#include <exception>

// An error that crosses threads inside a QFuture with its message intact.
class AppError : public QException {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }
    QString message() const { return m_message; }
    void raise() const override { throw *this; }
    AppError *clone() const override { return new AppError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A readable cause for any caught exception (unwraps QUnhandledException).
QString errorText(std::exception_ptr error);
