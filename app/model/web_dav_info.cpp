/*
 * Reads a WebDAV account from JSON and writes its public part back. from() leaves lastLoginTime at
 * -1.
 */
#include "model/web_dav_info.h"

#include "model/json_field.h"

WebDavInfo WebDavInfo::from(const nlohmann::ordered_json &map)
{
    using namespace json_field;
    WebDavInfo w;
    // No cap is given, so the length is not checked, and an empty text passes.
    w.url = text(map, "url");
    w.account = text(map, "account");
    w.password = text(map, "password");
    return w;
}

nlohmann::ordered_json WebDavInfo::toPublicJson() const
{
    using json_field::utf8;
    nlohmann::ordered_json j;
    j["url"] = utf8(url);
    j["account"] = utf8(account);
    return j;
}
