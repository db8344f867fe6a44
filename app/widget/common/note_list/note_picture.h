#pragma once

#include <QString>

// The picture a note card shows: the first image link of the body.
namespace NotePicture {
// The text between the first "(" and the first ")" of the first image link, "" when there is
// none or when its first ")" comes before its first "(".
QString extractImage(const QString &content);
// extractImage with its first "assets:///" turned into the assets folder.
QString location(const QString &content, const QString &assetsDir);
} // namespace NotePicture
