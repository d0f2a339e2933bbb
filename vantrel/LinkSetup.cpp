#include "vantrel/LinkSetup.h"

#include <net/if.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/WholeFileRead.h"
#include "platform/netprefs/FileLock.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/PppDaemonRecords.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/TechnologyOrder.h"
#include "vantrel/LinkRecords.h"

namespace vantrel {

namespace {

constexpr std::size_t kMaxResolverFile = 4096;

std::string linksLockPath(const std::string& root) { return sysconfig::PppDaemonRunFolder(root) + "/.links.lock"; }

std::int32_t takeLinksLock(netprefs::FileLock& lock, const LinkSetupConfig& config) {
    if (const int error = atomicfile::makeFolders(sysconfig::PppDaemonRunFolder(config.root)); error != 0) return error;
    const int error = lock.acquire(config.lockPatience);
    return error == EWOULDBLOCK ? netprefs::kPrefsBusy : error;
}

// Whether the recorded interface is still the one the record was made for.
bool interfaceStands(const LinkRecord& record) {
    return static_cast<int>(::if_nametoindex(record.interfaceName.c_str())) == record.interfaceIndex;
}

// The links as the technology priority ranks them: the current set's order
// and the dial-up links up now.
struct LinkRanking {
    std::vector<sysconfig::RankedEntry> order;
    std::vector<LinkRecord> links;
};

LinkRanking linkRanking(const std::string& root) {
    netprefs::Store store(root);
    // An unreadable store has no priority: every link comes after the modem.
    if (store.load() != netprefs::kOK) return {{}, LinkRecordsAll(root)};
    return {sysconfig::NetPrefRankedOrder(store.content()), LinkRecordsAll(root)};
}

using Rank = std::ptrdiff_t;
constexpr Rank kBeforeAll = -1;

// A dial-up service's rank: its own place in the order, else mobile
// broadband's (its place, or its first service), else before everything, as
// the Connections pane shows mobile broadband without a service.
Rank rankOfDialupService(const LinkRanking& ranking, const std::string& serviceID) {
    const auto& order = ranking.order;
    auto found = std::find_if(order.begin(), order.end(),
                              [&](const auto& entry) { return entry.serviceID == serviceID; });
    if (found == order.end()) {
        found = std::find_if(order.begin(), order.end(), [](const auto& entry) {
            return entry.technology == sysconfig::NetTechnology::MobileBroadband;
        });
    }
    return found == order.end() ? kBeforeAll : found - order.begin();
}

// The rank and technology of the link on an interface: a dial-up link's from
// its service, another link's from the service of its device name; none when
// the order has no service for it.
std::optional<std::pair<Rank, sysconfig::NetTechnology>> rankOfInterface(const LinkRanking& ranking,
                                                                         int interfaceIndex) {
    for (const LinkRecord& link : ranking.links) {
        if (link.interfaceIndex == interfaceIndex)
            return std::pair{rankOfDialupService(ranking, link.serviceID),
                             sysconfig::NetTechnology::MobileBroadband};
    }
    char name[IF_NAMESIZE] = {};
    if (::if_indextoname(static_cast<unsigned>(interfaceIndex), name) == nullptr) return std::nullopt;
    const auto& order = ranking.order;
    const auto found = std::find_if(order.begin(), order.end(), [&](const auto& entry) {
        return !entry.serviceID.empty() && entry.deviceName == name;
    });
    if (found == order.end()) return std::nullopt;
    return std::pair{Rank{found - order.begin()}, found->technology};
}

// The links the route of the link at `rank` is placed against: those with a
// default route, then the rest of the order's links, present or gone.
std::vector<RankedLink> linksAround(const LinkRanking& ranking, Rank rank, int interfaceIndex,
                                    const std::vector<platform::DefaultRoute>& routes) {
    std::vector<RankedLink> others;
    std::set<int> counted{interfaceIndex};
    for (const platform::DefaultRoute& route : routes) {
        if (route.interfaceIndex == interfaceIndex) continue;
        counted.insert(route.interfaceIndex);
        const auto other = rankOfInterface(ranking, route.interfaceIndex);
        others.push_back({other && other->first < rank, true, route.metric,
                          other ? other->second : sysconfig::NetTechnology::Other});
    }
    for (std::size_t index = 0; index < ranking.order.size(); ++index) {
        const sysconfig::RankedEntry& entry = ranking.order[index];
        if (entry.deviceName.empty()) continue;
        const int other = static_cast<int>(::if_nametoindex(entry.deviceName.c_str()));
        if (other != 0 && !counted.insert(other).second) continue;
        others.push_back({static_cast<Rank>(index) < rank, other != 0, std::nullopt, entry.technology});
    }
    return others;
}

int placeRoute(int interfaceIndex, const std::string& serviceID, const LinkRanking& ranking) {
    const std::vector<platform::DefaultRoute> routes = platform::DefaultRoutesList();
    const std::uint32_t metric = VantrelLinkRouteMetric(
        linksAround(ranking, rankOfDialupService(ranking, serviceID), interfaceIndex, routes));
    // The new route first, so the link is never without one.
    if (const int error = platform::DefaultRoutesAdd(interfaceIndex, metric); error != 0) return error;
    for (const platform::DefaultRoute& route : routes) {
        if (route.interfaceIndex != interfaceIndex || route.metric == metric) continue;
        if (const int error = platform::DefaultRoutesRemove(interfaceIndex, route.metric); error != 0) return error;
    }
    return 0;
}

std::vector<LinkDns> fileMerges(const std::string& root) {
    std::vector<LinkDns> merges;
    for (const LinkRecord& record : LinkRecordsAll(root)) {
        if (record.resolver == ResolverKind::File && !record.dns.servers.empty()) merges.push_back(record.dns);
    }
    return merges;
}

// Takes the record's settings out of the resolver and drops the record
// (also when the resolver refuses: a daemon that has gone would refuse it
// for ever).
std::int32_t undo(const LinkSetupConfig& config, const LinkRecord& record) {
    ::unlink(LinkRecordPath(config.root, record.serviceID).c_str());
    if (record.dns.servers.empty()) return 0;
    switch (record.resolver) {
        case ResolverKind::Resolved:
            // The daemon forgets a link that has gone by itself.
            if (!interfaceStands(record)) return 0;
            return ResolvedRevertLink(config.resolver, record.interfaceIndex) == 0 ? 0 : EIO;
        case ResolverKind::Resolvconf:
            return ResolvconfRevertLink(config.resolver, record.interfaceName) == 0 ? 0 : EIO;
        case ResolverKind::File:
            break;
    }
    return ResolvFileMerge(config.resolver, sysconfig::PppDaemonRunFolder(config.root), fileMerges(config.root));
}

std::int32_t undoService(const LinkSetupConfig& config, const std::string& serviceID) {
    const std::optional<LinkRecord> record = LinkRecordRead(config.root, serviceID);
    if (!record) {
        ::unlink(LinkRecordPath(config.root, serviceID).c_str());  // unreadable: nothing to go by
        return 0;
    }
    return undo(config, *record);
}

// The DNS the link brings: the service's own servers, or the peer's.
std::int32_t linkDns(const LinkSetupConfig& config, const std::string& serviceID,
                     const std::vector<std::string>& peerServers, LinkDns& dns) {
    const std::string path = sysconfig::PppPathsForService(config.root, serviceID).resolver;
    atomicfile::RegularFileRead read = atomicfile::readRegularFile(path, kMaxResolverFile, false);
    if (read.error != 0 && read.error != ENOENT) return sysconfig::kParamErr;
    if (read.error == 0) {
        std::optional<LinkDns> own = LinkDnsParse(read.text);
        if (!own) return sysconfig::kParamErr;
        dns = std::move(*own);
    }
    if (dns.servers.empty()) dns.servers = peerServers;
    return 0;
}

std::int32_t undoLeft(const LinkSetupConfig& config, const std::string& except) {
    std::int32_t result = 0;
    for (const LinkRecord& record : LinkRecordsAll(config.root)) {
        if (record.serviceID == except || sysconfig::PppRunningDaemon(config.root, record.serviceID)) continue;
        if (const std::int32_t status = undo(config, record); status != 0 && result == 0) result = status;
    }
    return result;
}

}  // namespace

std::uint32_t VantrelLinkRouteMetric(const std::vector<RankedLink>& others) {
    // The room between the links before and those after, in a wider type so
    // that the ends of the metric's range need no care.
    std::int64_t low = 0;
    std::int64_t high = UINT32_MAX;
    bool anyBefore = false;
    for (const RankedLink& link : others) {
        if (!link.present) continue;
        std::optional<std::uint32_t> metric = link.metric;
        if (!metric && link.technology == sysconfig::NetTechnology::LAN) metric = kCableUsualMetric;
        if (!metric && link.technology == sysconfig::NetTechnology::WiFi) metric = kWiFiUsualMetric;
        if (!metric) continue;  // it takes its place against this link when it comes up
        if (link.rankedBefore) {
            low = std::max(low, std::int64_t{*metric} + 1);
            anyBefore = true;
        } else {
            high = std::min(high, std::int64_t{*metric} - 1);
        }
    }
    if (low > high) return static_cast<std::uint32_t>(std::min<std::int64_t>(low, UINT32_MAX));
    const std::int64_t preferred = anyBefore ? kLinkLastMetric : kLinkFirstMetric;
    return static_cast<std::uint32_t>(std::clamp(preferred, low, high));
}

std::int32_t VantrelLinkUp(const LinkSetupConfig& config, const std::string& serviceID,
                           const std::string& interfaceName, const std::vector<std::string>& peerServers) {
    netprefs::FileLock lock(linksLockPath(config.root));
    if (const std::int32_t status = takeLinksLock(lock, config); status != 0) return status;
    // An earlier link of the service whose down never came.
    undoService(config, serviceID);
    undoLeft(config, serviceID);

    LinkRecord record;
    record.serviceID = serviceID;
    record.interfaceName = interfaceName;
    record.interfaceIndex = static_cast<int>(::if_nametoindex(interfaceName.c_str()));
    if (record.interfaceIndex <= 0) return ENODEV;
    const std::int32_t dnsStatus = linkDns(config, serviceID, peerServers, record.dns);
    if (dnsStatus != 0) record.dns = {};
    if (!record.dns.servers.empty()) record.resolver = ResolverKindInUse(config.resolver);
    // Recorded before anything changes, so that nothing is left that a later
    // run can't find; a link without servers is recorded for its route.
    const auto written =
        atomicfile::replaceFile(LinkRecordPath(config.root, serviceID), LinkRecordText(record), 0644);
    if (!written) return written.error;
    std::int32_t result = dnsStatus;
    if (!record.dns.servers.empty()) {
        switch (record.resolver) {
            case ResolverKind::Resolved:
                result = ResolvedSetLink(config.resolver, record.interfaceIndex, record.dns) == 0 ? 0 : EIO;
                break;
            case ResolverKind::Resolvconf:
                result = ResolvconfSetLink(config.resolver, interfaceName, record.dns) == 0 ? 0 : EIO;
                break;
            case ResolverKind::File:
                result = ResolvFileMerge(config.resolver, sysconfig::PppDaemonRunFolder(config.root),
                                         fileMerges(config.root));
                break;
        }
    }
    if (!config.defaultRoute) return result;
    if (const int error = placeRoute(record.interfaceIndex, serviceID, linkRanking(config.root));
        error != 0 && result == 0)
        result = error;
    return result;
}

std::int32_t VantrelLinkDown(const LinkSetupConfig& config, const std::string& serviceID) {
    netprefs::FileLock lock(linksLockPath(config.root));
    if (const std::int32_t status = takeLinksLock(lock, config); status != 0) return status;
    return undoService(config, serviceID);
}

std::int32_t VantrelUndoLeftLinks(const LinkSetupConfig& config) {
    netprefs::FileLock lock(linksLockPath(config.root));
    if (const std::int32_t status = takeLinksLock(lock, config); status != 0) return status;
    return undoLeft(config, {});
}

std::int32_t VantrelPlaceLinkRoutes(const LinkSetupConfig& config) {
    if (!config.defaultRoute) return 0;
    netprefs::FileLock lock(linksLockPath(config.root));
    if (const std::int32_t status = takeLinksLock(lock, config); status != 0) return status;
    const LinkRanking ranking = linkRanking(config.root);
    std::int32_t result = 0;
    for (const LinkRecord& record : ranking.links) {
        if (!interfaceStands(record)) continue;
        if (const int error = placeRoute(record.interfaceIndex, record.serviceID, ranking);
            error != 0 && result == 0)
            result = error;
    }
    return result;
}

}  // namespace vantrel
