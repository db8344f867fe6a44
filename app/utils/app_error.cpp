#include "utils/app_error.h"

#include <QUnhandledException>

QString errorText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
        return QStringLiteral("unknown error");
    } catch (const AppError &e) {
        return e.message();
    } catch (const QUnhandledException &e) {
        return e.exception() ? errorText(e.exception()) : QStringLiteral("unknown error");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
