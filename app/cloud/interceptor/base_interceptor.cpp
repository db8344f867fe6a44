#include "cloud/interceptor/base_interceptor.h"

#include <QtConcurrent>

QFuture<InterceptorResp> runOffThread(std::shared_ptr<ChainControl> control, std::function<void()> work)
{
    return QtConcurrent::run([control = std::move(control), work = std::move(work)]() -> InterceptorResp {
        try {
            control->throwIfCancelled();
            work();
        } catch (const ChainCancelled &) {
            throw;
        } catch (...) {
            // Work stopped by a cancel fails in whatever way it noticed; it is still a cancel.
            if (control->isCancelled())
                throw ChainCancelled();
            throw AppError(errorText(std::current_exception()));
        }
        return {};
    });
}
