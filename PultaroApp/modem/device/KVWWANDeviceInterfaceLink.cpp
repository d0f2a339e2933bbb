// The link of a data port that is a network interface (the NDIS and IP-context modems).
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "logcore/LCLogMacros.h"
#include "platform/ndis/NetworkLink.h"

namespace {

constexpr int kStatusDisconnected = 0;
constexpr int kStatusConnected = 2;

}  // namespace

void KVWWANDevice::startFollowingInterfaceLink() {
    updateLinkStatus();
    // Calling this again refreshes the status at once but keeps the timer already running; id 0
    // stands for no timer, which stopFollowingInterfaceLink restores.
    if (interfaceLinkTimer_ == 0)
        interfaceLinkTimer_ = services_.scheduler.every(kInterfaceLinkCheckInterval, [this] { updateLinkStatus(); });
}

void KVWWANDevice::stopFollowingInterfaceLink() {
    if (interfaceLinkTimer_ != 0) services_.scheduler.cancel(interfaceLinkTimer_);
    interfaceLinkTimer_ = 0;
}

void KVWWANDevice::updateLinkFromInterface() {
    const bool up = dataPort_ && ndis::readLink(dataPort_->interfaceName().toStdString()).up;
    const int status = up ? kStatusConnected : kStatusDisconnected;
    // Status and link flag must both already match to skip the update. Without a data port the
    // interface counts as down, giving status 0 and no link.
    if (status == lastConnectionStatus() && up == hasActiveLink()) return;
    LC_LOG_VERBOSE("Connection status changed ... %d", status);
    setLinkState(status, up);
}
