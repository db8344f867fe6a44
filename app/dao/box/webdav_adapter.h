#pragma once

#include "dao/box/type_adapter.h"
#include "model/web_dav_info.h"

// Stores WebDavInfo as record type 2: url, account, password. The password field is always
// written empty (the secret lives in the credential store), and lastLoginTime is never written.
class WebdavAdapter : public TypeAdapter<WebDavInfo> {
public:
    static constexpr int kTypeId = 2;
    int typeId() const override { return kTypeId; }
    WebDavInfo read(BoxReader &reader) const override;
    void write(BoxWriter &writer, const WebDavInfo &value) const override;
    nlohmann::ordered_json toJson(const WebDavInfo &value) const override { return value.toPublicJson(); }
};
