#pragma once
// What the network controller asks of the WWAN controller, the modem-side
// interface (PIN and PUK dialogs, device menu, carrier choice).

class KVWWANDevice;

class KVWWANControlling {
  public:
    virtual ~KVWWANControlling() = default;
    // Prepares a newly found modem (PIN, radio, menus); true when the modem
    // can be taken into use.
    virtual bool initializeDevice(KVWWANDevice& device) = 0;
};
