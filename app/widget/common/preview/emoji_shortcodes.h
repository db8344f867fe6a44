#pragma once

#include <QString>

// The GitHub emoji shortcode list (":smile:" and friends), read once from the bundled table.
class EmojiShortcodes {
public:
    // The emoji for a shortcode name without its colons ("smile"), or an empty string.
    static QString lookup(const QString &name);
    static qsizetype size();
};
