#pragma once
// What the interface's network controller asks of the Wi-Fi device beyond
// what the network manager asks (KVNetworkManagerWiFi): the hotspot login
// for the network joined, the import of saved networks, the network chosen
// for the default device, and the power switch's changes.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "PultaroApp/connection/wifi/KVWirelessProfile.h"
#include "PultaroApp/foundation/errors/Error.h"

class KVWIFIDeviceControls {
  public:
    virtual ~KVWIFIDeviceControls() = default;
    // Logs into the operator's hotspot when the network joined is one, away
    // from the main thread; `done` then runs on the main thread with true
    // when it succeeded or none was needed, else false and the error.
    using HotspotLoginDone = std::function<void(bool loggedIn, const Error& error)>;
    virtual void extendedLoginForImsi(const std::optional<QString>& imsi, HotspotLoginDone done) = 0;
    // Adds the network or updates the saved one of its SSID, then puts it
    // last (appending) or first.
    virtual bool addPreferredProfile(const KVWirelessProfile& profile, bool appending) = 0;
    // Takes `ssid` as the network the device stands for until it reads the
    // joined one again.
    virtual void updatetothisSSID(const QString& ssid) = 0;
    // Calls `changed` on the main thread after each change of the Wi-Fi
    // power, for as long as `context` lives.
    virtual QMetaObject::Connection observePower(QObject* context, std::function<void()> changed) = 0;
};
