// Feeds arbitrary bytes to the hotspot-list reader for a subzone written in
// lower case and one in upper case: the bounded document, the list's own
// bounds, the country, and the states, cities and hotspots it collects.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "PultaroApp/services/hotspots/HotspotListParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* subzone : {"mx", "AR"}) {
        const pn::hotspots::HotspotListRead read = pn::hotspots::parseHotspotList(bytes, QString::fromLatin1(subzone));
        read.list.hotspotCount();
        pn::hotspots::shownHotspotListDate(read.list.date);
    }
    return 0;
}
