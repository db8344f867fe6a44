#include "widget/category/category_cover.h"

#include "utils/log.h"
#include "widget/category/category_dialog_util.h"

#include <QUrl>

namespace CategoryCover {

bool isWebAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::optional<QString> coverFor(const QString &given)
{
    if (isWebAddress(given)) {
        // The grid tells web covers by their lower-case "http" beginning.
        QString address = given.trimmed();
        const QString scheme = QUrl(address).scheme();
        return address.replace(0, scheme.size(), scheme);
    }
    // A picture picked through "本地图片" already is the copy: copyToPictureFolder leaves it as
    // it is instead of copying it onto itself.
    const std::optional<QString> copy = CategoryDialogUtil::copyToPictureFolder(given);
    if (copy)
        qCDebug(lcFiles).noquote() << QStringLiteral("copy ") + given + QStringLiteral(" to ") + *copy;
    return copy;
}

} // namespace CategoryCover
