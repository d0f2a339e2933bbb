#include "PultaroApp/modem/dialup/PppDialupLink.h"

#include "PultaroApp/connection/helper/HelperToolError.h"
#include "logcore/LCLogMacros.h"
#include "platform/netprefs/NetPrefsStatus.h"

namespace pn {

using Status = platform::NetConnectionStatus;

std::optional<DialupLink::Refusal> PppDialupLink::start(DialupLinkEvents& events) {
    LC_LOG_VERBOSE("Starting connection");
    const std::shared_ptr<platform::NetConnection>& connection = connection_();
    if (!connection) return Refusal{"the connection is gone", std::nullopt};
    events_ = &events;
    // With linger: the link stays when the application quits.
    if (!connection_()->start({})) {
        events_ = nullptr;
        // Busy is the one refusal the user can act on (wait, try again);
        // the others keep the connection's general text.
        const std::int32_t status = connection_() ? connection_()->lastFailureStatus() : 0;
        return Refusal{"the connection did not start",
                       status == netprefs::kPrefsBusy ? helperToolError(status) : std::nullopt};
    }
    // The start may already have reported its status through the callback.
    if (events_ && connection_()) statusChanged(connection_()->status());
    return std::nullopt;
}

void PppDialupLink::statusChanged(Status status) {
    if (!events_) return;
    switch (status) {
        case Status::Connected: {
            DialupLinkEvents* events = events_;
            events_ = nullptr;
            events->linkConnected();
            return;
        }
        case Status::Connecting:
            events_->linkConnecting();
            return;
        case Status::Disconnected:
            events_->linkDisconnected();
            return;
        case Status::Disconnecting:
        case Status::Invalid:
            return;
    }
}

void PppDialupLink::stop() {
    if (!events_) return;
    events_ = nullptr;
    const std::shared_ptr<platform::NetConnection>& connection = connection_();
    if (connection && connection->status() != Status::Disconnected) connection->stop();
}

bool PppDialupLink::stopNow() {
    events_ = nullptr;
    const std::shared_ptr<platform::NetConnection>& connection = connection_();
    return !connection || connection->stop();
}

}  // namespace pn
