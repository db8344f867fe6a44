#pragma once

#include <QString>
#include <optional>

// What a category's cover becomes when the cover dialog hands over a text.
namespace CategoryCover {
// True for an http(s) address with a host; surrounding blanks are ignored.
bool isWebAddress(const QString &text);
// The new value of `categoryCover` for `given`: a web address as it is (trimmed), the grid
// loads it from the network; anything else names a picture file, which is copied into the
// picture folder and the copy's path returned. None when `given` names no readable file.
std::optional<QString> coverFor(const QString &given);
} // namespace CategoryCover
