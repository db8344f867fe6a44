#pragma once

#include "app_proxy/app_network.h"

class FeedbackApi {
public:
    // POST "feedback/feedbackv1" with "title", "description", "sender" and "userId".
    static QFuture<NetWorkResp> sendFeedback(const nlohmann::ordered_json &body);
};
