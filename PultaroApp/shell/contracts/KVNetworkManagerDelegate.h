#pragma once
// What the network manager asks its delegate, the interface's network
// controller: whether a device just found takes the place of the current
// device of its kind, and the password of a connection request that asks for
// one. The answers defined here are the manager's own without a delegate (it
// takes no device and has no password to give), so that a delegate overrides
// only what it decides.

#include <QString>
#include <QVariantMap>
#include <optional>

class KVNetworkManager;
class KVNetworkDevice;

class KVNetworkManagerDelegate {
  public:
    virtual ~KVNetworkManagerDelegate() = default;

    // In each, `current` is the device now in that place or nullptr; true
    // puts `device` there. The network controller answers as follows.
    // Wi-Fi: true only when there is no current device.
    virtual bool shouldChangeWIFIDevice(KVNetworkManager& /*manager*/, KVNetworkDevice* /*current*/,
                                        KVNetworkDevice& /*device*/) {
        return false;
    }
    // Ethernet: true without a current device, else when the manager ranks
    // the new device above the current one.
    virtual bool shouldChangeLANDevice(KVNetworkManager& /*manager*/, KVNetworkDevice* /*current*/,
                                       KVNetworkDevice& /*device*/) {
        return false;
    }
    // Modem: false for a modem without a USB vendor identifier and while the
    // current modem is automatically selectable; without a current modem, a
    // modem that is not automatically selectable is refused with the
    // "Unsupported device" notice; otherwise whether the interface could take
    // the new modem into use.
    virtual bool shouldChangeWWANDevice(KVNetworkManager& /*manager*/, KVNetworkDevice* /*current*/,
                                        KVNetworkDevice& /*device*/) {
        return false;
    }

    // The controller asks the user for the request's password; nothing when
    // the user cancels.
    virtual std::optional<QString> passwordForProfile(const QVariantMap& /*request*/) { return std::nullopt; }
};
