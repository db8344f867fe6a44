#pragma once

#include <QString>
#include <functional>
#include <optional>

// The diary's picture links ("assets:///image/<name>", or "<assets:///image/<name>>" as the editor
// writes names with blanks or brackets) in a note's Markdown.
namespace PictureLinks
{
// `markdown` with each picture link's target replaced by what `target` answers for the picture's
// name; a link it answers nothing for stays as it was.
QString rewrite(const QString &markdown, const std::function<std::optional<QString>(const QString &name)> &target);
} // namespace PictureLinks
