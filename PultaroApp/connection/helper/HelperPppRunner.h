#pragma once
// The PPP daemon started and stopped by the privileged helper tool, for the
// dial-up connection's backend (platform::PppNetConnection): the tool's
// "startPPP" and "stopPPP" requests for one service.

#include <cstdint>
#include <functional>

#include "platform/netconnection/PppRunner.h"
#include "platform/plist/PropertyList.h"

namespace pn {

class HelperPppRunner final : public platform::PppRunner {
  public:
    // Runs one request in the tool and answers its outcome (0 when the tool
    // did what was asked), filling the tool's response.
    using ToolRun = std::function<std::int32_t(const plist::Dictionary& request, plist::Dictionary& response)>;

    // By default through the installed, checked tool (runInHelperTool).
    HelperPppRunner();
    explicit HelperPppRunner(ToolRun run);

    // A response without a usable pid and interface is a failure
    // (-4960, the transport's malformed-answer status).
    platform::PppStartResult startPPP(const std::string& serviceID) override;
    std::int32_t stopPPP(const std::string& serviceID) override;

  private:
    ToolRun run_;
};

}  // namespace pn
