#include "widget/common/title/note_action.h"

#include "widget/common/title/search_info.h"

QString actionDataText(const QVariant &data)
{
    if (data.metaType() == QMetaType::fromType<SearchInfo>())
        return data.value<SearchInfo>().toString();
    if (data.metaType() == QMetaType::fromType<QVariantList>())
        return QStringLiteral("[]");
    return data.toString();
}
