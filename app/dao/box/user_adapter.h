#pragma once

#include "dao/box/type_adapter.h"
#include "user/user_info.h"

// Stores UserInfo as record type 1: avatarUrl, userId, unionId, registerTime, nickname, wxOpenId.
class UserAdapter : public TypeAdapter<UserInfo> {
public:
    static constexpr int kTypeId = 1;
    int typeId() const override { return kTypeId; }
    UserInfo read(BoxReader &reader) const override;
    void write(BoxWriter &writer, const UserInfo &value) const override;
    nlohmann::ordered_json toJson(const UserInfo &value) const override { return value.toJson(); }
};
