#pragma once
// What the tool has put into effect for a dial-up link while it is up,
// recorded before it does so, so that a later run can take it out again even
// when the run that put it there was killed (the daemon's down hook never
// ran): <root>/run/pultaro-<service id>.link holding
//   interface <name>
//   index <interface index>
//   resolver resolved|resolvconf|file
//   nameserver <IPv4>        (at most 3)
//   search <domain>...       (at most 6)
// Records and the service's resolver file are read back under the same rules
// as a request's values; anything else is not a record.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/LinkResolver.h"

namespace vantrel {

struct LinkRecord {
    std::string serviceID;
    std::string interfaceName;
    int interfaceIndex = 0;
    ResolverKind resolver = ResolverKind::File;
    LinkDns dns;
    friend bool operator==(const LinkRecord&, const LinkRecord&) = default;
};

std::string LinkRecordPath(const std::string& root, const std::string& serviceID);
std::string LinkRecordText(const LinkRecord& record);
std::optional<LinkRecord> LinkRecordParse(const std::string& serviceID, std::string_view text);

std::optional<LinkRecord> LinkRecordRead(const std::string& root, const std::string& serviceID);
// Every readable record under `root`.
std::vector<LinkRecord> LinkRecordsAll(const std::string& root);

// The "nameserver" and "search" lines of a resolver file (the service's own
// .resolv, PppFiles.h); none when a line or a value breaks the rules.
std::optional<LinkDns> LinkDnsParse(std::string_view text);

}  // namespace vantrel
