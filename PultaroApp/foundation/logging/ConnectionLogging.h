#pragma once
// The connection log as the application adds it once launching has finished.

#include <memory>
#include <optional>
#include <string>

#include "logcore/LCFileLoggerConnections.h"
#include "logcore/LCLogFileManagerDefaultConnections.h"

namespace platform {
class Defaults;
}

namespace pn {

// Whether the connection log is kept, by the user default
// "ActivateConnectionLog" as the preferences write it: the text "YES" keeps
// it, any other value stops it; unset, the region's switch decides. The
// preferences' check box and the logger both follow it.
bool isConnectionLogOn(const std::optional<std::string>& stored, bool regionalSwitch);

// The connection logger over `files`, on and off as isConnectionLogOn()
// says. The default is read at every connection event, on the logging
// thread, so `defaults` must outlive the logger. The caller adds it to LCLog.
std::shared_ptr<LCFileLoggerConnections> makeConnectionLogger(
    const platform::Defaults& defaults, bool regionalSwitch, std::shared_ptr<LCLogFileManagerDefaultConnections> files);

}  // namespace pn
