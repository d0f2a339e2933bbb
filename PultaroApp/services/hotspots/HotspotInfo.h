#pragma once
// The text a hotspot shows in the finder's result list: its name (shown in
// bold), then provider, street, and "zip - CITY, state" on indented lines.

#include <QString>

#include "PultaroApp/services/hotspots/KVPNHotSpotsCatalog.h"

namespace pn::hotspots {

// A street this long or longer is cut to one character less.
inline constexpr int kLongestShownStreet = 53;

struct HotspotInfoText {
    QString text;
    qsizetype boldLength = 0;  // the name, at the start of `text`
};

HotspotInfoText hotspotInfo(const HotspotRow& hotspot);

}  // namespace pn::hotspots
