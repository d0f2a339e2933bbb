/*
 * Runs a PPP link by proxy: requests to a helper tool start and stop the daemon, and the link's
 * status is worked out from /proc and the interface list. start keeps the service, pid and
 * interface name from the helper's answer, and stop and read work from those fields. mutex_ guards
 * the fields but is not held during a helper request, so a reading can be taken while a stop is
 * under way. Nothing is polled in the background; each read computes the status afresh.
 */
#include "Sorvik/HelperPppLink.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Sorvik/Environment.h"
#include "Sorvik/Internal.h"
#include "sysconfig/PrivExecClient.h"
#include "sysconfig/VantrelPaths.h"
#include "sysconfig/VantrelRequest.h"

namespace sorvik {

namespace {

using namespace sysconfig::toolrequest;

constexpr std::int64_t kMaxPid = 4194304;  // the kernel's pid_max limit
constexpr std::int32_t kMalformedAnswer = -4960;

// Looks for the process's /proc entry, which needs no right to signal the process.
bool processExists(pid_t pid) {
    struct stat info {};
    return pid > 0 && ::stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0;
}

bool hasIPv4(const std::string& name) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // The list has an entry for each address, so a name can come up several times; ifa_addr is
        // null for an interface without one and must be tested first.
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET && name == entry->ifa_name &&
            (entry->ifa_flags & IFF_UP))
            found = true;
    }
    ::freeifaddrs(list);
    return found;
}

// IFNAMSIZ counts the closing null, so with its value of 16 a name of 15 characters passes and one
// of 16 does not.
bool plainInterfaceName(const std::string& name) {
    return !name.empty() && name.size() < IFNAMSIZ && name.find('/') == std::string::npos && name != "." &&
           name != "..";
}

}  // namespace

std::string helperToolPath() {
    const char* own = environmentValue("SORVIK_HELPER_TOOL");
    return own != nullptr && *own == '/' ? own : sysconfig::kVantrelToolPath;
}

HelperPppLink::HelperPppLink()
    : run_([](const plist::Dictionary& request, plist::Dictionary& response) {
          return sysconfig::PrivExecRunVantrelRequest(helperToolPath(), request, response);
      }) {}

HelperPppLink::HelperPppLink(ToolRun run) : run_(std::move(run)) {}

std::int32_t HelperPppLink::start(const std::string& serviceID) {
    plist::Dictionary response;
    const plist::Dictionary request{{kCommandKey, plist::Value(kStartPPPCommand)},
                                    {kServiceIDKey, plist::Value(serviceID)}};
    const std::int32_t status = run_(request, response);
    if (status != 0) return status;
    auto pid = response.find(kPppPidKey);
    auto name = response.find(kPppInterfaceKey);
    // A missing or non-integer pid becomes 0, which the range check below refuses.
    const std::int64_t number = pid == response.end() ? 0 : pid->second.asInteger().value_or(0);
    const std::string* interface = name == response.end() ? nullptr : name->second.asString();
    // Everything is checked before a field changes, so a malformed answer leaves the earlier
    // link's fields as they were. The upper bound also keeps the cast to pid_t lossless.
    if (number <= 0 || number > kMaxPid || interface == nullptr || !plainInterfaceName(*interface))
        return kMalformedAnswer;
    std::lock_guard lock(mutex_);
    serviceID_ = serviceID;
    pid_ = static_cast<pid_t>(number);
    interface_ = *interface;
    return 0;
}

std::int32_t HelperPppLink::stop() {
    std::string serviceID;
    {
        std::lock_guard lock(mutex_);
        serviceID = serviceID_;
        // Set before the request goes out, so that read reports Disconnecting while the helper
        // works.
        stopping_ = !serviceID.empty();
    }
    if (serviceID.empty()) return 0;
    plist::Dictionary response;
    const plist::Dictionary request{{kCommandKey, plist::Value(kStopPPPCommand)},
                                    {kServiceIDKey, plist::Value(serviceID)}};
    const std::int32_t status = run_(request, response);
    std::lock_guard lock(mutex_);
    // Cleared on failure too. The service ID then stays, so stop can be called again; after a
    // success a further stop returns 0 without a request.
    stopping_ = false;
    if (status == 0) {
        pid_ = -1;
        serviceID_.clear();
    }
    return status;
}

std::string HelperPppLink::interfaceName() const {
    std::lock_guard lock(mutex_);
    return interface_;
}

PppLinkReading HelperPppLink::read() const {
    PppLinkReading reading;
    pid_t pid;
    std::string interface;
    bool stopping;
    {
        std::lock_guard lock(mutex_);
        pid = pid_;
        interface = interface_;
        stopping = stopping_;
    }
    // Tested before stopping: once the process is gone the link reads Idle, even if the helper has
    // not answered yet.
    if (pid <= 0 || !processExists(pid)) return reading;
    if (stopping) {
        reading.status = PppLinkStatus::Disconnecting;
        return reading;
    }
    if (!hasIPv4(interface)) {
        reading.status = PppLinkStatus::Connecting;
        return reading;
    }
    reading.status = PppLinkStatus::Connected;
    InterfaceStatistics statistics{};
    // If the counters cannot be read the link still counts as Connected, with both byte counts at
    // 0.
    if (getInterfaceStatics(interface.c_str(), &statistics) == 0) {
        reading.bytesIn = statistics.bytesReceived;
        reading.bytesOut = statistics.bytesSent;
    }
    return reading;
}

}  // namespace sorvik
