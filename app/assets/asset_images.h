#pragma once

#include "assets/emoji.h"
#include "assets/weather.h"

// The one mood and one weather vocabulary of the run, made on first use.
class AssetImages {
public:
    static const Emoji &emoji();
    static const Weather &weather();
};
