#pragma once
// What the Connections preferences pane and its views (WWAN profiles, Wi-Fi
// networks, technology priority, the two editors) ask of the network
// controller. The application answers it over its network controller; tests
// answer it with a fake.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "PultaroApp/regional/profiles/SelectionCriteria.h"

class KVWIFIDevice;

namespace pn {

class ConnectionsPaneNetwork : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~ConnectionsPaneNetwork() override = default;

    // ---- Service order ----
    // The system's network services in service order, each a map with at
    // least "serviceID" and "technology" ("WWAN", "WI-FI", "LAN", or another
    // value for services of other kinds); then the machine's LAN and Wi-Fi
    // links that have no service yet, each with "DeviceName" and
    // "technology" but no "serviceID".
    virtual QVariantList orderedInterfaces() const = 0;
    // Has the privileged helper write this service order: service IDs, and
    // maps of a "DeviceName" for links without a service (the helper makes
    // theirs). False when it was not applied, with the reason (a text for
    // people) when one is known.
    virtual bool changeServiceOrder(const QVariantList& serviceOrder, QString* reason) = 0;
    // The order changed: the controller refreshes the device it follows.
    virtual void orderChangedInterfaces() = 0;

    // ---- Connection state ----
    virtual bool isConnecting() const = 0;
    // "WWAN", "WI-FI" or "LAN" while connecting.
    virtual QString connectingTechnology() const = 0;
    virtual bool isDisconnecting() const = 0;
    virtual bool wwanHasActiveLink() const = 0;
    // The name of the profile of the connection in use or being made.
    virtual QString actualProfileName() const = 0;

    // ---- The modem in the WWAN slot ----
    struct ModemDetails {
        QString model;
        QString manufacturer;
        QString firmware;
        QString imei;
        QString imsi;
        QString carrierName;
        bool isPrepaid = false;
    };
    // None without a modem.
    virtual std::optional<ModemDetails> wwanModem() const = 0;

    // ---- Wi-Fi ----
    // The Wi-Fi device; null without one.
    virtual KVWIFIDevice* wifiDevice() const = 0;

  signals:
    void orderedInterfacesChanged();
    // Connecting, disconnecting, the WWAN link or the profile in use changed.
    void connectionStateChanged();
    void wwanModemChanged();
    void wifiDeviceChanged();
};

}  // namespace pn
