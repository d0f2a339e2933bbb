#pragma once
// The PPP road's link: the dial-up service's connection (its daemon started
// through the helper tool), whose status the device forwards here while an
// attempt follows it.

#include <functional>
#include <memory>

#include "PultaroApp/modem/dialup/DialupAttempt.h"
#include "platform/netconnection/NetConnection.h"

namespace pn {

class PppDialupLink final : public DialupLink {
  public:
    // The device's connection at the time it is asked for (it may be made or replaced later).
    using ConnectionSource = std::function<const std::shared_ptr<platform::NetConnection>&()>;
    explicit PppDialupLink(ConnectionSource connection) : connection_(std::move(connection)) {}

    std::optional<Refusal> start(DialupLinkEvents& events) override;
    // A failed attempt's connection is stopped unless it already reads disconnected.
    void stop() override;
    // A cancel stops the connection whatever it reads yet; false when that stop failed.
    bool stopNow();
    // The connection's status, passed on to the attempt while it follows the link.
    void statusChanged(platform::NetConnectionStatus status);

  private:
    ConnectionSource connection_;
    DialupLinkEvents* events_ = nullptr;  // set from start() until stopped
};

}  // namespace pn
