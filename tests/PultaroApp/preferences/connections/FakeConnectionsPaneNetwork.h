#pragma once
// A network controller as the Connections pane sees it: a service order set
// by the test, the service orders asked for, and an answer (with a reason) to
// give them. An applied order reorders the services as the system would.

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
    bool changeServiceOrder(const QStringList& serviceIDs, QString* reason) override {
        ordersAsked << serviceIDs;
        if (!applies) {
            if (reason) *reason = refusalReason;
            return false;
        }
        QVariantList reordered;
        for (const QString& id : serviceIDs)
            for (const QVariant& entry : interfaces)
                if (entry.toMap().value(QStringLiteral("serviceID")).toString() == id) reordered << entry;
        interfaces = reordered;
        emit orderedInterfacesChanged();
        return true;
    }
    void orderChangedInterfaces() override { ++orderChangesTold; }

    bool isConnecting() const override { return false; }
    QString connectingTechnology() const override { return {}; }
    bool isDisconnecting() const override { return false; }
    bool wwanHasActiveLink() const override { return false; }
    QString actualProfileName() const override { return {}; }
    std::optional<ModemDetails> wwanModem() const override { return std::nullopt; }
    KVWIFIDevice* wifiDevice() const override { return nullptr; }

    QVariantList interfaces;
    QList<QStringList> ordersAsked;
    int orderChangesTold = 0;
    bool applies = true;
    QString refusalReason;
};

}  // namespace connectionstest
