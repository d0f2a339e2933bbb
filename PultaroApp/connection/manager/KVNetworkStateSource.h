#pragma once
// What the network manager reads of the system's network state: the primary
// IPv4 service and interface, the service order and each service's
// interface. The dynamic store answers it in the application; tests use an
// in-memory one.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The two keys the manager watches.
inline const QString KVGlobalIPStatuskey = QStringLiteral("State:/Network/Global/IPv4");
inline const QString KVGlobalIPSetupkey = QStringLiteral("Setup:/Network/Global/IPv4");
// Keys of the primary IPv4 state.
inline const QString KVPrimaryServiceKey = QStringLiteral("PrimaryService");
inline const QString KVPrimaryInterfaceKey = QStringLiteral("PrimaryInterface");
// The service order inside the IPv4 setup.
inline const QString KVServiceOrderKey = QStringLiteral("ServiceOrder");
// Keys of a service's interface entity.
inline const QString KVDeviceNameKey = QStringLiteral("DeviceName");
inline const QString KVHardwareKey = QStringLiteral("Hardware");
inline const QString KVUserDefinedNameKey = QStringLiteral("UserDefinedName");
// Key of a dial-up service's PPP entity: the number dialled, the access point name.
inline const QString KVCommRemoteAddressKey = QStringLiteral("CommRemoteAddress");

class KVNetworkStateSource {
  public:
    using ChangeHandler = std::function<void(const QStringList& changedKeys)>;

    virtual ~KVNetworkStateSource() = default;

    // "State:/Network/Global/IPv4" as a whole ("PrimaryService",
    // "PrimaryInterface" and whatever else the system keeps there); none
    // while the system has no primary IPv4 service. Compared whole to tell a
    // real change from a repeated one.
    virtual std::optional<QVariantMap> globalIPv4State() const = 0;
    // The "ServiceOrder" of "Setup:/Network/Global/IPv4": service
    // identifiers, highest priority first; empty when there is none.
    virtual QStringList serviceOrder() const = 0;
    // Where the order keeps mobile broadband's place while the system has no
    // service of it (the user put it there): the number of services of
    // serviceOrder() before it; none when the order keeps no such place.
    virtual std::optional<qsizetype> mobileBroadbandPlace() const { return std::nullopt; }
    // "Setup:/Network/Service/<serviceID>/Interface" ("DeviceName",
    // "Hardware", "UserDefinedName"); none when the service has no interface.
    virtual std::optional<QVariantMap> serviceInterface(const QString& serviceID) const = 0;
    // "Setup:/Network/Service/<serviceID>/PPP" reduced to its
    // "UserDefinedName" and "CommRemoteAddress" (the rest, the account's
    // password among it, is never handed out); none when the service has no
    // PPP entity or the source does not know them.
    virtual std::optional<QVariantMap> servicePPP(const QString& serviceID) const {
        (void)serviceID;
        return std::nullopt;
    }

    // From now on calls `changed`, on the main thread, with the keys that
    // changed (KVGlobalIPStatuskey, KVGlobalIPSetupkey) whenever either
    // changes. False when the changes can't be followed.
    virtual bool startWatching(ChangeHandler changed) = 0;
    virtual void stopWatching() = 0;
};
