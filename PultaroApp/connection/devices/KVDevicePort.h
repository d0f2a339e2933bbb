#pragma once
// One endpoint of a device: a serial port or a network interface, with the
// role it plays in its device.

#include <QString>

inline const QString KVDataPortRole = QStringLiteral("data");
inline const QString KVControlPortRole = QStringLiteral("control");
inline const QString KVDataControlPortRole = QStringLiteral("data-control");
inline const QString KVLegacyDataPortRole = QStringLiteral("legacy-data");

class KVDevicePort {
  public:
    virtual ~KVDevicePort() = default;

    virtual QString role() const = 0;
    // A modem's port carries the registry class of its hardware object
    // ("IOSerialBSDClient", "IOEthernetInterface"); an Ethernet device's port "LAN".
    virtual QString technology() const = 0;
    virtual QString deviceFile() const = 0;
    virtual QString interfaceName() const = 0;
    // "<role> (<device file>)".
    virtual QString name() const = 0;
};
