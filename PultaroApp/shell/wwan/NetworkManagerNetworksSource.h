/*
 * Declares the source that lets the available-networks window work against an interface instead of
 * the network manager itself.
 */
#pragma once
// The available-networks window's view of the application's network manager.

#include <QPointer>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/shell/wwan/AvailableNetworksSource.h"

class NetworkManagerNetworksSource final : public AvailableNetworksSource {
  public:
    // Taken by reference, so there is a manager at the start; it can only become null later.
    explicit NetworkManagerNetworksSource(KVNetworkManager& manager) : manager_(&manager) {}

    void requestNetworks(std::shared_ptr<KVAvailableNetworksWindowController> window) override;
    int connectToProfile(const QVariantMap& row) override;
    bool isWiFiPowered() const override;
    bool wifiHasActiveLink() const override;
    bool wwanHasActiveLink() const override;
    bool wwanIsRoaming() const override;
    void disconnectTechnology(const QString& technology) override;
    QString appNameTabLabel() const override;

  private:
    // Clears itself when the manager is destroyed, which is why the methods test it before use.
    QPointer<KVNetworkManager> manager_;
};
