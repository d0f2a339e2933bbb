#pragma once
// The device classes a device-table entry may name, made by name.

#include <QString>
#include <memory>

#include "PultaroApp/modem/device/KVWWANDevice.h"

// A new device of the named class; KVWWANDevice when the name is empty or
// names no class this build has. Never null.
std::shared_ptr<KVWWANDevice> makeWWANDevice(const QString& className, const platform::HwObjectPtr& object,
                                             plist::Dictionary configuration, KVWWANDeviceServices services);

// Whether this build has the named class.
bool isKnownWWANDeviceClass(const QString& className);
