#pragma once
// The Connections preferences pane's view of the network controller: the
// network manager's service order (a new one written by its helper tool,
// with the reason of a refusal), the connection state, the modem in the
// WWAN slot and the Wi-Fi device. Main thread only; the controller outlives it.

#include <QMetaObject>
#include <vector>

#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"

class KVNetworkController;

class ShellConnectionsPaneNetwork final : public pn::ConnectionsPaneNetwork {
    Q_OBJECT
  public:
    explicit ShellConnectionsPaneNetwork(KVNetworkController& controller, QObject* parent = nullptr);
    ~ShellConnectionsPaneNetwork() override;

    QVariantList orderedInterfaces() const override;
    bool changeServiceOrder(const QVariantList& serviceOrder, QString* reason) override;
    void orderChangedInterfaces() override;

    bool isConnecting() const override;
    QString connectingTechnology() const override;
    bool isDisconnecting() const override;
    bool wwanHasActiveLink() const override;
    QString actualProfileName() const override;

    std::optional<ModemDetails> wwanModem() const override;
    KVWIFIDevice* wifiDevice() const override;

  private:
    // Follows the link and the SIM of the modem now in the WWAN slot.
    void followModem();

    KVNetworkController& controller_;
    std::vector<QMetaObject::Connection> modemConnections_;
};
