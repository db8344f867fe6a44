/*
 * Takes caught exceptions apart into a message, a fault, and words for either. errorText() and
 * findAppError() both rethrow the pointer to learn its type and call themselves again for an error
 * wrapped in QUnhandledException. userCause() builds on both paths, preferring the fault's words
 * to the message.
 */
#include "utils/app_error.h"

#include <QCoreApplication>
#include <QUnhandledException>

namespace {
// Finds the AppError behind `error`, looking through QUnhandledException.
const AppError *findAppError(const std::exception_ptr &error, std::exception_ptr &holder)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        // The reference is only good while the exception object lives. `holder` keeps it alive
        // after the handler ends, so the returned pointer is valid as long as the caller's
        // `holder` is.
        holder = std::current_exception();
        return &e;
    } catch (const QUnhandledException &e) {
        return e.exception() ? findAppError(e.exception(), holder) : nullptr;
    } catch (...) {
    }
    return nullptr;
}
} // namespace

QString errorText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
        // Reached only for a null pointer, since rethrow_exception never returns.
        return QStringLiteral("unknown error");
    } catch (const AppError &e) {
        // AppError and QUnhandledException both derive from std::exception, so their handlers must
        // come first; otherwise the wrapped error would never be unpacked.
        return e.message();
    } catch (const QUnhandledException &e) {
        return e.exception() ? errorText(e.exception()) : QStringLiteral("unknown error");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

Fault errorFault(std::exception_ptr error)
{
    // Must outlive `e`, which points into the exception it holds.
    std::exception_ptr holder;
    const AppError *e = findAppError(error, holder);
    return e ? e->fault() : Fault::None;
}

QString userCause(std::exception_ptr error)
{
    const Fault fault = errorFault(error);
    // An AppError carrying DiskFull reads as the disk-full words whatever its message says; one
    // with Fault::None shows its own message.
    return fault == Fault::None ? errorText(error) : faultWords(fault);
}

QString faultWords(Fault fault)
{
    // No default case, so a compiler that checks enum switches can point out a Fault added without
    // words. None gives an empty string.
    switch (fault) {
    case Fault::DiskFull:
        return QCoreApplication::translate("AppError", "磁盘已满");
    case Fault::ReadOnly:
        return QCoreApplication::translate("AppError", "数据目录只读");
    case Fault::Locked:
        return QCoreApplication::translate("AppError", "数据库被其他程序锁定");
    case Fault::Damaged:
        return QCoreApplication::translate("AppError", "数据文件已损坏");
    case Fault::InUse:
        return QCoreApplication::translate("AppError", "日记正被另一个 Tavelle 使用");
    case Fault::Io:
        return QCoreApplication::translate("AppError", "磁盘读写错误");
    case Fault::None:
        break;
    }
    return QString();
}

QString cancelledText() { return QCoreApplication::translate("AppError", "已取消"); }

QString faultWordsEnglish(Fault fault)
{
    switch (fault) {
    case Fault::DiskFull:
        return QStringLiteral("the disk is full");
    case Fault::ReadOnly:
        return QStringLiteral("the diary folder is read-only");
    case Fault::Locked:
        return QStringLiteral("the database is locked by another program");
    case Fault::Damaged:
        return QStringLiteral("a diary file is damaged");
    case Fault::InUse:
        return QStringLiteral("the diary is in use (is the Tavelle app running on this diary?)");
    case Fault::Io:
        return QStringLiteral("a disk read or write failed");
    case Fault::None:
        break;
    }
    return QString();
}
