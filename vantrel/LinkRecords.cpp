/*
 * Writes and reads the small texts that record what a dial-up link has put into effect, one file
 * per service. LinkRecordText and LinkRecordParse are a pair: a keyword added to the first must be
 * known to the second, or the whole record is refused. Reading is all or nothing, so a caller gets
 * a complete record or none. LinkRecordsAll finds the files by name and passes each service ID
 * through LinkRecordRead, while LinkDnsParse applies the same server and domain rules to a
 * resolver file.
 */
#include "vantrel/LinkRecords.h"

#include <arpa/inet.h>
#include <dirent.h>

#include <charconv>
#include <sstream>

#include "platform/atomicfile/WholeFileRead.h"
#include "sysconfig/PppDaemonRecords.h"
#include "sysconfig/PppValues.h"

namespace vantrel {

namespace {

constexpr std::size_t kMaxRecord = 4096;
constexpr const char* kPrefix = "pultaro-";
constexpr const char* kSuffix = ".link";

bool isDottedIPv4(const std::string& text) {
    // inet_pton wants all four decimal parts, so a short form such as 10.1 is refused.
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool isInterfaceName(const std::string& name) {
    // Linux allows 15 characters in an interface name, plus the closing zero.
    return name.size() < 16 && sysconfig::PppIsValidDeviceName(name);
}

// A "nameserver" or "search" line into `dns`; false when it breaks a rule.
bool takeDnsLine(const std::string& keyword, std::istringstream& words, LinkDns& dns) {
    std::vector<std::string> values;
    for (std::string value; words >> value;) values.push_back(value);
    if (keyword == "nameserver") {
        if (values.size() != 1 || !isDottedIPv4(values[0]) || dns.servers.size() >= kMaxLinkNameServers) return false;
        dns.servers.push_back(values[0]);
        return true;
    }
    // The limit counts domains over all search lines: with 4 stored, a line of 3 more would make 7
    // and is refused. A failure can leave dns half filled, and both callers then discard it.
    if (values.empty() || dns.searchDomains.size() + values.size() > kMaxLinkSearchDomains) return false;
    for (const std::string& domain : values) {
        if (!sysconfig::PppIsValidDomainName(domain)) return false;
        dns.searchDomains.push_back(domain);
    }
    return true;
}

std::optional<std::string> readSmall(const std::string& path) {
    atomicfile::RegularFileRead read = atomicfile::readRegularFile(path, kMaxRecord, false);
    if (read.error != 0) return std::nullopt;
    return std::move(read.text);
}

}  // namespace

std::string LinkRecordPath(const std::string& root, const std::string& serviceID) {
    return sysconfig::PppDaemonRunFolder(root) + "/" + kPrefix + serviceID + kSuffix;
}

std::string LinkRecordText(const LinkRecord& record) {
    return "interface " + record.interfaceName + "\nindex " + std::to_string(record.interfaceIndex) +
           "\nresolver " + ResolverKindName(record.resolver) + "\n" + LinkDnsText(record.dns);
}

std::optional<LinkRecord> LinkRecordParse(const std::string& serviceID, std::string_view text) {
    if (!sysconfig::PppIsValidFileID(serviceID) || text.size() > kMaxRecord) return std::nullopt;
    LinkRecord record;
    record.serviceID = serviceID;
    // The resolver field starts as File, so its value cannot show whether the line was there; for
    // the other two fields the empty name and index 0 do that.
    bool hasResolver = false;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, value;
        words >> keyword;
        if (keyword == "nameserver" || keyword == "search") {
            if (!takeDnsLine(keyword, words, record.dns)) return std::nullopt;
            continue;
        }
        std::string extra;
        // Exactly one value is allowed; a blank line fails here too, having none.
        if (!(words >> value) || (words >> extra)) return std::nullopt;
        if (keyword == "interface" && record.interfaceName.empty() && isInterfaceName(value)) {
            record.interfaceName = value;
        } else if (keyword == "index" && record.interfaceIndex == 0) {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), record.interfaceIndex);
            // The whole word must be a positive number that fits an int: "12" passes, while "12x",
            // "0" and an overflowing value are refused.
            if (error != std::errc() || end != value.data() + value.size() || record.interfaceIndex <= 0)
                return std::nullopt;
        } else if (keyword == "resolver" && !hasResolver && ResolverKindNamed(value, record.resolver)) {
            hasResolver = true;
        } else {
            // Unknown keywords end up here, and so does a second interface, index or resolver
            // line.
            return std::nullopt;
        }
    }
    if (record.interfaceName.empty() || record.interfaceIndex == 0 || !hasResolver) return std::nullopt;
    return record;
}

std::optional<LinkRecord> LinkRecordRead(const std::string& root, const std::string& serviceID) {
    if (!sysconfig::PppIsValidFileID(serviceID)) return std::nullopt;
    const std::optional<std::string> text = readSmall(LinkRecordPath(root, serviceID));
    return text ? LinkRecordParse(serviceID, *text) : std::nullopt;
}

std::vector<LinkRecord> LinkRecordsAll(const std::string& root) {
    std::vector<LinkRecord> records;
    DIR* dir = ::opendir(sysconfig::PppDaemonRunFolder(root).c_str());
    if (dir == nullptr) return records;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::size_t prefix = std::string_view(kPrefix).size(), suffix = std::string_view(kSuffix).size();
        // The name must be longer than the 8 and 5 characters around the ID, so the ID is never
        // empty: pultaro-A1.link gives substr(8, 2), which is A1.
        if (name.size() <= prefix + suffix || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
        if (auto record = LinkRecordRead(root, name.substr(prefix, name.size() - prefix - suffix)))
            records.push_back(std::move(*record));
    }
    ::closedir(dir);
    return records;
}

std::optional<LinkDns> LinkDnsParse(std::string_view text) {
    if (text.size() > kMaxRecord) return std::nullopt;
    LinkDns dns;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword;
        // Blank lines and comments are passed over, unlike in a record, so an empty text gives an
        // empty LinkDns and not a refusal.
        if (!(words >> keyword) || keyword.starts_with("#")) continue;
        if ((keyword != "nameserver" && keyword != "search") || !takeDnsLine(keyword, words, dns)) return std::nullopt;
    }
    return dns;
}

}  // namespace vantrel
