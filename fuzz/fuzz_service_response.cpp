// The online service's answers: a JSON body whose "data" names the user or the WebDAV account
// (with its scrambled password), read the way the sign-in and the account fetch read them.
#include "model/web_dav_info.h"
#include "user/user_info.h"
#include "utils/app_error.h"
#include "utils/encrypt_util.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Json = nlohmann::ordered_json;
    const Json body = Json::parse(data, data + size, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return 0;
    const auto status = body.find("status");
    if (status != body.end() && status->is_number_integer())
        (void)status->get<int>();
    const auto it = body.find("data");
    if (it == body.end() || it->is_null())
        return 0;
    try {
        (void)UserInfo::from(*it).toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::invalid_argument &) {
    }
    try {
        WebDavInfo info = WebDavInfo::from(*it);
        info.password = EncryptUtil::xorBase64Decode(info.password.trimmed(), info.account);
    } catch (const std::invalid_argument &) {
    } catch (const AppError &) {
    }
    return 0;
}
