#pragma once
// Whoever asks a device to connect (the network manager) hears the outcome
// here, on the main thread.

#include <QString>
#include <QVariantMap>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"

class KVDeviceConnectionDelegate {
  public:
    virtual ~KVDeviceConnectionDelegate() = default;

    // A single attempt (iterate false) failed or was cancelled.
    virtual void deviceConnectionFailedToProfile(const QVariantMap& request, const std::optional<Error>& error) = 0;
    // An attempt of an ordered list (iterate true) failed or was cancelled.
    virtual void deviceSmartConnectionFailed_NextProfile(const QVariantMap& request,
                                                         const std::optional<Error>& error) = 0;
    virtual void deviceConnectionSucceedToProfile(const QVariantMap& request) = 0;
    // The password the device lacks; none when the user gave none.
    virtual std::optional<QString> passwordForProfile(const QVariantMap& request) = 0;
    // The device is about to use a stored password.
    virtual void incrementaPasswordCount() = 0;
};
