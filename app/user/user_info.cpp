/*
 * Turns the user record into JSON and back. Both directions must use the same key names, because a
 * key missing on reading throws and no half-filled record is returned.
 */
#include "user/user_info.h"

#include "model/json_field.h"

UserInfo UserInfo::from(const nlohmann::ordered_json &map)
{
    using namespace json_field;
    UserInfo u;
    u.avatarUrl = text(map, "avatarUrl");
    u.userId = integer(map, "userId");
    u.unionId = text(map, "unionId");
    u.registerTime = integer(map, "registerTime");
    u.nickname = text(map, "nickname");
    u.wxOpenId = text(map, "wxOpenId");
    return u;
}

nlohmann::ordered_json UserInfo::toJson() const
{
    using json_field::utf8;
    nlohmann::ordered_json j;
    // ordered_json keeps insertion order, so the order of these assignments is the stored order.
    j["avatarUrl"] = utf8(avatarUrl);
    j["userId"] = userId;
    j["unionId"] = utf8(unionId);
    j["registerTime"] = registerTime;
    j["nickname"] = utf8(nickname);
    j["wxOpenId"] = utf8(wxOpenId);
    return j;
}
