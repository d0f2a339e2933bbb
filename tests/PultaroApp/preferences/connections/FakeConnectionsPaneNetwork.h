#pragma once
// A network controller as the Connections pane and its views see it: a
// service order set by the test, the service orders asked for, and an answer
// (with a reason) to give them (an applied order reorders the services as the
// system would); the connection state, the modem and the Wi-Fi device as the
// test sets them.

#include <QVariantMap>

#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"

namespace connectionstest {

class FakeConnectionsPaneNetwork final : public pn::ConnectionsPaneNetwork {
  public:
    // Sets the system's services, each "serviceID:technology", and announces the change.
    void setServices(const QStringList& services) {
        interfaces.clear();
        for (const QString& service : services) {
            const QStringList parts = service.split(u':');
            interfaces.append(QVariantMap{{QStringLiteral("serviceID"), parts.value(0)},
                                          {QStringLiteral("technology"), parts.value(1)}});
        }
        emit orderedInterfacesChanged();
    }

    QVariantList orderedInterfaces() const override { return interfaces; }
    bool changeServiceOrder(const QVariantList& serviceOrder, QString* reason) override {
        ordersAsked << serviceOrder;
        if (!applies) {
            if (reason) *reason = refusalReason;
            return false;
        }
        // A service by its ID, a link without one by its device name.
        auto names = [](const QVariant& entry, const QVariantMap& interface) {
            return entry.typeId() == QMetaType::QVariantMap
                       ? entry.toMap().value(QStringLiteral("DeviceName")) ==
                             interface.value(QStringLiteral("DeviceName"))
                       : entry.toString() == interface.value(QStringLiteral("serviceID")).toString();
        };
        QVariantList reordered;
        for (const QVariant& wanted : serviceOrder)
            for (const QVariant& entry : interfaces)
                if (names(wanted, entry.toMap())) reordered << entry;
        interfaces = reordered;
        emit orderedInterfacesChanged();
        return true;
    }
    void orderChangedInterfaces() override { ++orderChangesTold; }

    bool isConnecting() const override { return connecting; }
    QString connectingTechnology() const override { return technology; }
    bool isDisconnecting() const override { return disconnecting; }
    bool wwanHasActiveLink() const override { return link; }
    QString actualProfileName() const override { return inUse; }
    std::optional<ModemDetails> wwanModem() const override { return modem; }
    KVWIFIDevice* wifiDevice() const override { return device; }

    // Sets the Wi-Fi device and announces it.
    void setDevice(KVWIFIDevice* wifi) {
        device = wifi;
        emit wifiDeviceChanged();
    }

    QVariantList interfaces;
    QList<QVariantList> ordersAsked;
    int orderChangesTold = 0;
    bool applies = true;
    QString refusalReason;
    bool connecting = false;
    QString technology;
    bool disconnecting = false;
    bool link = false;
    QString inUse;
    std::optional<ModemDetails> modem;
    KVWIFIDevice* device = nullptr;
};

}  // namespace connectionstest
