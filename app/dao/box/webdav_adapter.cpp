#include "dao/box/webdav_adapter.h"

#include "dao/box/box_codec.h"

WebDavInfo WebdavAdapter::read(BoxReader &reader) const
{
    WebDavInfo w;
    w.url = reader.readText();
    w.account = reader.readText();
    w.password = reader.readText();
    return w;
}

void WebdavAdapter::write(BoxWriter &writer, const WebDavInfo &value) const
{
    writer.writeText(value.url);
    writer.writeText(value.account);
    writer.writeText(QString()); // never the password in clear, whatever the caller passed
}
