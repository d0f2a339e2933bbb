/*
 * Answers the available-networks window from the network manager and passes its requests on. The
 * manager is not owned and may go first; from then on state questions answer false, the label is
 * empty, connecting gives -1 and the other requests do nothing.
 */
#include "PultaroApp/shell/wwan/NetworkManagerNetworksSource.h"

#include "PultaroApp/shell/contracts/KVAvailableNetworksWindowController.h"

void NetworkManagerNetworksSource::requestNetworks(std::shared_ptr<KVAvailableNetworksWindowController> window) {
    if (manager_) manager_->availableNetworksOrderedWhenFinished(std::move(window));
}

int NetworkManagerNetworksSource::connectToProfile(const QVariantMap& row) {
    return manager_ ? manager_->connectToProfile(row) : -1;
}

bool NetworkManagerNetworksSource::isWiFiPowered() const {
    // The Wi-Fi object can be missing even while the manager exists, which counts as not powered.
    return manager_ && manager_->wifi() != nullptr && manager_->wifi()->isActiveAirport();
}

bool NetworkManagerNetworksSource::wifiHasActiveLink() const {
    return manager_ && manager_->wifiDevice() && manager_->wifiDevice()->hasActiveLink();
}

bool NetworkManagerNetworksSource::wwanHasActiveLink() const {
    return manager_ && manager_->wwanDevice() && manager_->wwanDevice()->hasActiveLink();
}

bool NetworkManagerNetworksSource::wwanIsRoaming() const {
    return manager_ && manager_->wwanDevice() && manager_->wwanDevice()->isRoaming();
}

void NetworkManagerNetworksSource::disconnectTechnology(const QString& technology) {
    if (!manager_) return;
    // Any name other than the WWAN and Wi-Fi ones selects the LAN device.
    const KVNetworkDevicePtr& device = technology == KVWWANTechnology   ? manager_->wwanDevice()
                                       : technology == KVWIFITechnology ? manager_->wifiDevice()
                                                                        : manager_->lanDevice();
    // A device without an active link is left alone, so a repeated request has no further effect.
    if (device && device->hasActiveLink()) device->disconnect();
}

QString NetworkManagerNetworksSource::appNameTabLabel() const {
    return manager_ ? manager_->appNameTabLabel() : QString();
}
