#pragma once
// A capability of the modem device on its own: a control port on the modem
// simulator (opened) and the channel the capability reaches it through, or
// a channel with no port at all, as a modem that is gone has.

#include <memory>
#include <string>

#include "PultaroApp/modem/device/CommandChannel.h"
#include "tests/PultaroApp/modem/port/ModemPortTestSupport.h"

namespace modemtest {

class ChannelBench {
  public:
    // On the simulator, run with `script`.
    explicit ChannelBench(const std::string& script)
        : modem_(std::make_unique<SimulatedModem>(script)),
          channel_(modem_->scheduler(), [this] { return modem_->sharedPort(); }) {
        modem_->port().open();
    }
    // Without a port.
    ChannelBench() : channel_(scheduler_, [] { return nullptr; }) {}

    pn::CommandChannel& channel() { return channel_; }
    PauseRecordingScheduler& scheduler() { return modem_ ? modem_->scheduler() : scheduler_; }
    SimulatedModem& modem() { return *modem_; }

  private:
    PauseRecordingScheduler scheduler_;
    std::unique_ptr<SimulatedModem> modem_;
    pn::CommandChannel channel_;
};

}  // namespace modemtest
