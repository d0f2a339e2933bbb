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

// The connection logger over `files`. It is off only while the user default
// "ActivateConnectionLog" is the text "NO" (as the preferences write it when
// the user unticks the log); unset, or any other value, it writes. The
// default is read at every connection event, on the logging thread, so
// `defaults` must outlive the logger. The caller adds it to LCLog.
std::shared_ptr<LCFileLoggerConnections> makeConnectionLogger(
    const platform::Defaults& defaults, std::shared_ptr<LCLogFileManagerDefaultConnections> files);

}  // namespace pn
