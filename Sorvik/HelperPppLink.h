#pragma once
// Linux's way to a PPP link: the PPP daemon of a dial-up service, started
// and stopped by the privileged helper tool ("startPPP", "stopPPP", the
// requests the application's own connection sends), followed through its
// process and its interface. The service's files, rendered by the helper
// from the network configuration, decide how the daemon dials.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/plist/PropertyList.h"

namespace sorvik {

enum class PppLinkStatus { Idle, Connecting, Connected, Disconnecting };

struct PppLinkReading {
    PppLinkStatus status = PppLinkStatus::Idle;
    std::uint64_t bytesIn = 0;   // the interface's counters (64-bit)
    std::uint64_t bytesOut = 0;
};

// The helper tool requests go to: $SORVIK_HELPER_TOOL (an absolute path),
// else the installed one.
std::string helperToolPath();

class HelperPppLink {
  public:
    // Runs one request in the helper tool; 0 or the failure.
    using ToolRun = std::function<std::int32_t(const plist::Dictionary& request, plist::Dictionary& response)>;

    // By default the tool at helperToolPath().
    HelperPppLink();
    explicit HelperPppLink(ToolRun run);

    // 0 once the daemon runs (the link then comes up by itself), else the
    // helper's failure.
    std::int32_t start(const std::string& serviceID);
    // Ends the daemon; 0 once it has gone.
    std::int32_t stop();
    PppLinkReading read() const;
    std::string interfaceName() const;

  private:
    ToolRun run_;
    mutable std::mutex mutex_;
    std::string serviceID_;
    pid_t pid_ = -1;
    bool stopping_ = false;  // a stop is under way: the link is ending
    std::string interface_;
};

}  // namespace sorvik
