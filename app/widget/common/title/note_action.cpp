#include "widget/common/title/note_action.h"

#include "widget/common/title/search_info.h"

QString actionDataText(const QVariant &data)
{
    if (data.metaType() == QMetaType::fromType<SearchInfo>()) {
        // What was searched for is the note's text: the log gets its length only.
        SearchInfo info = data.value<SearchInfo>();
        info.keywords = QStringLiteral("%1 characters").arg(info.keywords.size());
        return info.toString();
    }
    if (data.metaType() == QMetaType::fromType<QVariantList>())
        return QStringLiteral("[]");
    return data.toString();
}
