#pragma once
// What the tool puts into effect for a dial-up link while it is up, and takes
// out when it goes down:
//  - the link's DNS servers on the machine's resolver (LinkResolver.h): the
//    service's own (its .resolv file, PppFiles.h) or else those the peer
//    offered; its search domains with them;
//  - the link's IPv4 default route, at a metric that follows the link's rank
//    in the technology priority among the machine's links: above the metric
//    of every present link ranked before it, below that of every present
//    link ranked after it (a change of the priority moves it:
//    VantrelPlaceLinkRoutes).
//    The route goes with the link's interface. A copy whose links lead
//    nowhere (the simulated modem's) leaves the default routes alone: its
//    links keep the route to their peer only.
// The PPP daemon's up and down hooks (vantrel/LinkHookMain.cpp) call the
// first two; a start or stop of a daemon undoes what a link whose daemon no
// longer runs left (killed before its down hook ran). Each takes the links'
// lock, which nothing holds while waiting for a daemon; the store is read
// under it, never locked.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/netconnection/DefaultRoutes.h"
#include "platform/netprefs/Store.h"
#include "sysconfig/TechnologyOrder.h"
#include "vantrel/LinkResolver.h"

namespace vantrel {

struct LinkSetupConfig {
    std::string root;  // the system root: the store, the rendered files, the records
    ResolverPlaces resolver;
    std::chrono::milliseconds lockPatience = netprefs::kDefaultLockPatience;
    bool defaultRoute = true;  // links take a default route
};

// The default-route metrics the link takes when no other link bounds it: the
// first when no present link ranks before it, else the last.
inline constexpr std::uint32_t kLinkFirstMetric = 50;
inline constexpr std::uint32_t kLinkLastMetric = 800;
// The metrics a network manager gives a cable and a Wi-Fi link when they come
// up: a present cable or Wi-Fi that has no default route yet will take one.
inline constexpr std::uint32_t kCableUsualMetric = 100;
inline constexpr std::uint32_t kWiFiUsualMetric = 600;

// Another link of the priority or of the machine's default routes, and
// whether the priority ranks it before this one; a link the priority does not
// rank (no service in the order) comes after it, as the Connections pane
// shows such a link.
struct RankedLink {
    bool rankedBefore = false;
    bool present = true;                  // its interface is on the machine
    std::optional<std::uint32_t> metric;  // of its default route; none while it has none
    sysconfig::NetTechnology technology = sysconfig::NetTechnology::Other;
};

// The metric for the link's default route: above the metric of every present
// link ranked before it and below that of every present link ranked after it,
// a cable's or Wi-Fi's that is still down counting at its usual metric, so
// that whichever comes up first, each finds the other where its rank puts it.
// Links that are gone do not count. As near to kLinkFirstMetric (nothing
// before it) or kLinkLastMetric as that allows; when no metric lies between
// (the other links' metrics contradict their ranks), just above the links
// ranked before it.
std::uint32_t VantrelLinkRouteMetric(const std::vector<RankedLink>& others);

// The link's interface has come up with its IPv4 address. 0; -50 for a
// resolver file that breaks the rules (nothing applied); ENODEV when the
// interface is not there; kPrefsBusy when the links' lock can't be had;
// otherwise the errno of the step that failed. What was applied before a
// failure stays recorded and is undone at the link's end.
std::int32_t VantrelLinkUp(const LinkSetupConfig& config, const std::string& serviceID,
                           const std::string& interfaceName, const std::vector<std::string>& peerServers);

// The link is going down: undoes what its up put into effect. 0 also when
// nothing was recorded.
std::int32_t VantrelLinkDown(const LinkSetupConfig& config, const std::string& serviceID);

// Undoes what links whose daemon no longer runs left in effect.
std::int32_t VantrelUndoLeftLinks(const LinkSetupConfig& config);

// Places every recorded link's default route at the metric the current
// priority gives its rank.
std::int32_t VantrelPlaceLinkRoutes(const LinkSetupConfig& config);

}  // namespace vantrel
