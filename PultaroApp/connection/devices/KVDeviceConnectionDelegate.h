#pragma once
// Whoever asks a device to connect (the network manager) hears the outcome
// here, on the main thread. What is defined here is a listener that hears
// nothing and has no password to give, so that a delegate overrides only
// what it follows.

#include <QString>
#include <QVariantMap>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"

class KVDeviceConnectionDelegate {
  public:
    virtual ~KVDeviceConnectionDelegate() = default;

    // A single attempt (iterate false) failed or was cancelled.
    virtual void deviceConnectionFailedToProfile(const QVariantMap& /*request*/,
                                                 const std::optional<Error>& /*error*/) {}
    // An attempt of an ordered list (iterate true) failed or was cancelled.
    virtual void deviceSmartConnectionFailed_NextProfile(const QVariantMap& /*request*/,
                                                         const std::optional<Error>& /*error*/) {}
    virtual void deviceConnectionSucceedToProfile(const QVariantMap& /*request*/) {}
    // The password the device lacks; none when the user gave none.
    virtual std::optional<QString> passwordForProfile(const QVariantMap& /*request*/) { return std::nullopt; }
    // The device is about to use a stored password.
    virtual void incrementaPasswordCount() {}
};
