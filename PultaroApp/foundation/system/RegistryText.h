#pragma once
// A hardware-registry property as text, for the serial-port and USB details
// of a modem, which the system may publish a moment after the device appears.

#include <QString>

#include "platform/hardware/HardwareRegistry.h"
#include "platform/scheduler/Scheduler.h"

// The property `key` of `entry` or, when it has none, of its nearest ancestor
// that has it: text as it is, a number in decimal. Tries three times, pausing
// one second (through the scheduler) after each try that finds nothing, and
// answers a null text after the third. Blocks the caller for up to 3 seconds,
// so call it off the main thread or accept the wait.
QString kvoa_StringValueFromIOObject(const platform::HwObjectPtr& entry, const QString& key,
                                     platform::Scheduler& scheduler);
