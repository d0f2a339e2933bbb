#pragma once
// What the accounting needs of the network side: the WWAN device (its IMSI,
// its roaming state, its data session) and the device whose traffic the
// accounting follows. The interface's network controller implements it.

#include <QString>

class KVNetworkDevice;

class KVExpensesDevices {
  public:
    virtual ~KVExpensesDevices() = default;
    // The modem, or null without one.
    virtual KVNetworkDevice* wwanDevice() const = 0;
    // The modem SIM's IMSI; empty without a modem or before the SIM answered.
    virtual QString wwanImsi() const = 0;
    // The Wi-Fi device when the followed device is Wi-Fi, else the modem.
    virtual KVNetworkDevice* monitorizedForExpensesDevice() const = 0;
};
