// Reading a store file: parsing, path lookups through links, the service
// searches and the rendering of the PPP daemon's files, on any bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/Store.h"
#include "platform/netprefs/StoreFile.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/PppFiles.h"

// Feeds any bytes to the store parser and, if they parse, runs the readers that work on a store's
// content. Results are thrown away: a run fails by crashing or by a sanitizer's report, not by a
// wrong answer. Bytes the parser refuses end the run early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plist::Value content;
    std::string error;
    if (netprefs::parseStoreText(std::string_view(reinterpret_cast<const char*>(data), size), content,
                                 error) != 0) {
        return 0;
    }
    const plist::Dictionary* found = nullptr;
    netprefs::pathGetValue(content, "/Sets/1/Network/Service/1/Interface", found);
    std::string link;
    netprefs::pathGetLink(content, "/Sets/1/Network/Service/1", link);

    netprefs::Store store("/nonexistent-pultaro-root");
    // The parsed content is put straight into the store without a load, so no file is needed under
    // this root.
    store.edit() = content;
    if (auto current = sysconfig::PNCopyCurrentSet(store)) {
        sysconfig::PNSearchServiceWithBsdName(store, *current, "ttyUSB0");
        sysconfig::PNSearchAirportService(store, *current);
    }
    std::vector<sysconfig::PppFile> files;
    sysconfig::PppRenderCurrentSet(content, "/nonexistent-pultaro-root", files);
    return 0;
}
