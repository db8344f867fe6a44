#pragma once

#include "app_proxy/app_network.h"

// The service's endpoint for the feedback page's messages.
class FeedbackApi {
public:
    // POST "feedback/feedbackv1" with "title", "description", "sender" and "userId".
    static QFuture<NetWorkResp> sendFeedback(const nlohmann::ordered_json &body);
};
