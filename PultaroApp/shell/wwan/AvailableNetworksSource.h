#pragma once
// What the available-networks window asks of the network manager and its
// devices. NetworkManagerNetworksSource answers it for the application's
// manager; tests answer it with a fake.

#include <QString>
#include <QVariantMap>
#include <memory>

class KVAvailableNetworksWindowController;

class AvailableNetworksSource {
  public:
    virtual ~AvailableNetworksSource() = default;
    // Hands the window the display list, then the dial list, later.
    virtual void requestNetworks(std::shared_ptr<KVAvailableNetworksWindowController> window) = 0;
    // 1 started, 0 cancelled, else failed at once.
    virtual int connectToProfile(const QVariantMap& row) = 0;
    virtual bool isWiFiPowered() const = 0;
    virtual bool wifiHasActiveLink() const = 0;
    virtual bool wwanHasActiveLink() const = 0;
    virtual bool wwanIsRoaming() const = 0;
    // Disconnects the device of the technology ("WWAN", "WI-FI", "LAN").
    virtual void disconnectTechnology(const QString& technology) = 0;
    virtual QString appNameTabLabel() const = 0;
};
