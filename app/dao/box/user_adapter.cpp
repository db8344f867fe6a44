/*
 * Reads and writes the fields of a user record by position. No field names are passed, so both
 * methods must keep the same order, or values would land in the wrong fields.
 */
#include "dao/box/user_adapter.h"

#include "dao/box/box_codec.h"

UserInfo UserAdapter::read(BoxReader &reader) const
{
    UserInfo u;
    u.avatarUrl = reader.readText();
    u.userId = reader.readInteger();
    u.unionId = reader.readText();
    u.registerTime = reader.readInteger();
    u.nickname = reader.readText();
    u.wxOpenId = reader.readText();
    return u;
}

void UserAdapter::write(BoxWriter &writer, const UserInfo &value) const
{
    writer.writeText(value.avatarUrl);
    writer.writeInteger(value.userId);
    writer.writeText(value.unionId);
    writer.writeInteger(value.registerTime);
    writer.writeText(value.nickname);
    writer.writeText(value.wxOpenId);
}
