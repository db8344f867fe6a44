/*
 * Judges a chooser's answer by count and name alone, without opening the file. Lower-casing first
 * lets "A.PNG" pass; only a wrong ending is logged.
 */
#include "utils/picture_util.h"

#include "utils/log.h"

bool PictureUtil::isPickerPicture(const QStringList &chosen)
{
    if (chosen.size() != 1)
        return false;
    const QString path = chosen.first().toLower();
    if (path.isEmpty())
        return false;
    if (path.endsWith(QLatin1String("png")) || path.endsWith(QLatin1String("jpg")) ||
        path.endsWith(QLatin1String(".jpeg")))
        return true;
    qCDebug(lcFiles).noquote() << QStringLiteral("is not picture");
    return false;
}
