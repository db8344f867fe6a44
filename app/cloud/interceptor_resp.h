#pragma once

#include <QVariantMap>

// The answer of a step or a whole chain; every one that completes answers code 0 and no data.
struct InterceptorResp {
    QVariantMap data;
    int code = 0;
};
