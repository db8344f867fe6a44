#pragma once

#include <QException>
#include <QString>
#include <exception>

// What kind of trouble an error is, where the user can act on it (free space, fix permissions,
// close another program). Carried with the error so a page can name the cause in words.
enum class Fault { None, DiskFull, ReadOnly, Locked, Damaged, InUse, Io };

// An error that crosses threads inside a QFuture with its message intact.
class AppError : public QException {
public:
    explicit AppError(QString message, Fault fault = Fault::None)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_fault(fault)
    {
    }
    const char *what() const noexcept override { return m_utf8.constData(); }
    QString message() const { return m_message; }
    Fault fault() const { return m_fault; }
    void raise() const override { throw *this; }
    AppError *clone() const override { return new AppError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
    Fault m_fault;
};

// A readable cause for any caught exception (unwraps QUnhandledException).
QString errorText(std::exception_ptr error);
// The fault an exception carries; Fault::None for anything but a classified AppError.
Fault errorFault(std::exception_ptr error);
// The cause as the user reads it in the interface: the fault in words when it is known,
// otherwise the error's own text.
QString userCause(std::exception_ptr error);
QString faultWords(Fault fault);
// What a run the user stopped ends with; the pages tell a cancel from a failure by this text.
QString cancelledText();
// The same in English, for the command line's one-line errors.
QString faultWordsEnglish(Fault fault);
