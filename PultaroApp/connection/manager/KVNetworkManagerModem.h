#pragma once
// What the network manager reads of the modem in its WWAN slot and asks of
// it, beyond the device contract. A modem class answers it itself, or the
// manager wraps the modem (KVWWANDevice) in an adapter: modemViewOf().

#include <QString>
#include <memory>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/regional/profiles/SelectionCriteria.h"

class KVNetworkManagerModem {
  public:
    virtual ~KVNetworkManagerModem() = default;
    virtual bool isRadioEnabled() const = 0;
    // Bars, 0 to 5.
    virtual int signalLevel() const = 0;
    // The themed image of the bars; empty when the modem has none.
    virtual QString signalLevelImage() const = 0;
    // The technology as shown ("3G", "4G", ...).
    virtual QString techLabel() const = 0;
    // The SIM's IMSI; empty while unknown.
    virtual QString imsi() const = 0;
    // What an operator profile's sub-profile is chosen by.
    virtual KVProfileContext profileContext() const = 0;
    // Stops a connection attempt under way: the disconnection is expected.
    virtual void disconnectStop() = 0;
};

// The manager's view of a device of technology "WWAN": the device itself
// when it answers the interface, an adapter over a KVWWANDevice, else none.
// The view keeps the device alive.
std::shared_ptr<KVNetworkManagerModem> modemViewOf(const KVNetworkDevicePtr& device);
