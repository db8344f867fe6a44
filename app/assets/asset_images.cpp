/*
 * Function-local statics build each vocabulary once, even when threads race.
 */
#include "assets/asset_images.h"

const Emoji &AssetImages::emoji()
{
    static const Emoji instance;
    return instance;
}

const Weather &AssetImages::weather()
{
    static const Weather instance;
    return instance;
}
