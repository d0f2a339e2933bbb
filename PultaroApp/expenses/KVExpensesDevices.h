#pragma once
// What the accounting needs of the network side: the WWAN device (its IMSI,
// its roaming state, its data session) and the device whose traffic the
// accounting follows. The interface's network controller implements it; the
// answers defined here are those of a machine without devices, the same as
// the accounting reads when it is given no network side at all.

#include <QString>

class KVNetworkDevice;

class KVExpensesDevices {
  public:
    virtual ~KVExpensesDevices() = default;
    // The modem, or null without one.
    virtual KVNetworkDevice* wwanDevice() const { return nullptr; }
    // The modem SIM's IMSI; empty without a modem or before the SIM answered.
    virtual QString wwanImsi() const { return {}; }
    // The Wi-Fi device when the followed device is Wi-Fi, else the modem.
    virtual KVNetworkDevice* monitorizedForExpensesDevice() const { return nullptr; }
};
