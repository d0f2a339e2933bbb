#pragma once
// The connection log as the application adds it once launching has finished.

#include <memory>

#include "logcore/LCFileLoggerConnections.h"
#include "logcore/LCLogFileManagerDefaultConnections.h"

namespace platform {
class Defaults;
}

namespace pn {

// The connection logger over `files`, switched by the user default
// "ActivateConnectionLog": off while it holds exactly the text "NO" (as the
// preferences write it), on when it is unset or holds anything else. The
// default is read at every connection event, on the logging thread, so
// `defaults` must outlive the logger. The caller adds it to LCLog.
std::shared_ptr<LCFileLoggerConnections> makeConnectionLogger(
    const platform::Defaults& defaults, std::shared_ptr<LCLogFileManagerDefaultConnections> files);

}  // namespace pn
