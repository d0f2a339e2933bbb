#pragma once
// The PPP daemon started and stopped by the privileged helper tool, for the
// dial-up connection's backend (platform::PppNetConnection): the tool's
// "startPPP" and "stopPPP" requests for one service. A daemon already
// running is found from the tool's record of it under the system root
// (readable by anyone; nothing is signalled from here).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/netconnection/PppRunner.h"
#include "platform/plist/PropertyList.h"

namespace pn {

class HelperPppRunner final : public platform::PppRunner {
  public:
    // Runs one request in the tool and answers its outcome (0 when the tool
    // did what was asked), filling the tool's response.
    using ToolRun = std::function<std::int32_t(const plist::Dictionary& request, plist::Dictionary& response)>;

    // By default through the installed, checked tool (runInHelperTool). The
    // tool's records lie under `systemRoot` (empty: netprefs::systemRoot()).
    HelperPppRunner();
    explicit HelperPppRunner(ToolRun run, std::string systemRoot = {});

    // A response without a usable pid and interface is a failure
    // (-4960, the transport's malformed-answer status).
    platform::PppStartResult startPPP(const std::string& serviceID) override;
    std::int32_t stopPPP(const std::string& serviceID) override;
    platform::PppStartResult runningPPP(const std::string& serviceID) override;

  private:
    ToolRun run_;
    std::string systemRoot_;
};

}  // namespace pn
