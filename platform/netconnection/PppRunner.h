#pragma once
// What the PPP connection asks of the privileged side: the application never
// runs the PPP daemon itself; the helper tool starts it as root with the
// files it rendered for the service, and stops it. Implemented over the
// helper tool by the application (the platform layer knows no helper).

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform {

struct PppStartResult {
    std::int32_t status = -1;     // 0 when the daemon was started
    pid_t pid = -1;               // the daemon's process
    std::string interfaceName;    // the interface it brings up ("ppp0"...)
};

class PppRunner {
  public:
    virtual ~PppRunner() = default;
    // Starts the daemon for the dial-up service; blocks until the helper has
    // answered (not until the link is up).
    virtual PppStartResult startPPP(const std::string& serviceID) = 0;
    // Ends the service's daemon and answers 0 once it has gone (also when it
    // was not running); any other value is the helper's failure.
    virtual std::int32_t stopPPP(const std::string& serviceID) = 0;
    // The service's daemon that runs already (started for an earlier owner,
    // one that was killed): status 0 with its pid and interface, any other
    // status when none runs. Starts nothing.
    virtual PppStartResult runningPPP(const std::string& serviceID) = 0;
};

}  // namespace platform
