// What the link hooks read back on arbitrary bytes: a link's record and a
// service's resolver file. A record that is read must write back to a text
// that reads back the same; what is read keeps the resolver's bounds; the
// servers and domains of an event as the daemon passes them pass the same
// checks.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/LinkRecords.h"
#include "vantrel/RequestValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto record = vantrel::LinkRecordParse("9", text)) {
        if (vantrel::LinkRecordParse("9", vantrel::LinkRecordText(*record)) != record) std::abort();
    }
    if (const auto dns = vantrel::LinkDnsParse(text)) {
        if (dns->servers.size() > vantrel::kMaxLinkNameServers ||
            dns->searchDomains.size() > vantrel::kMaxLinkSearchDomains)
            std::abort();
    }
    const plist::Dictionary event{{"interface", plist::Value("ppp0")},
                                  {"serviceID", plist::Value("9")},
                                  {"DNS1", plist::Value(text)}};
    if (vantrel::VantrelValidateLinkEvent(event) && vantrel::VantrelPeerServers(event).size() > 1) std::abort();
    return 0;
}
