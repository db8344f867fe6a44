/*
 * Posts a feedback message; a missing service throws before a future exists.
 */
#include "network/feedback/feedback_api.h"

#include "network/service_url.h"

QFuture<NetWorkResp> FeedbackApi::sendFeedback(const nlohmann::ordered_json &body)
{
    return AppNetwork::post(serviceAddress(QStringLiteral("feedback/feedbackv1")), body);
}
