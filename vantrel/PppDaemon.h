#pragma once
// Starting and stopping the PPP daemon of a dial-up service whose files the
// tool has rendered (sysconfig/PppFiles.h). The daemon runs detached, in its
// own session, as root (with the installed tool), with:
//   <pppd> file <root>/ppp/peers/pultaro-<id> linkname pultaro-<id> unit <n> nodetach
// where n is the lowest unit whose interface "ppp<n>" neither exists nor is
// claimed by another of our daemons. The tool records each daemon
// (sysconfig/PppDaemonRecords.h) and only ever signals a process whose
// command line still names that service's link.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/netprefs/Store.h"
#include "platform/plist/PropertyList.h"

namespace vantrel {

struct PppDaemonConfig {
    std::string program;   // the daemon (or, in tests, its stand-in)
    std::string root;      // the system root the files were rendered under
    bool privileged = true;  // run it with real and effective ids of root
    // How long a start or stop waits for another run of the tool that is
    // starting or stopping a daemon (the tool gives the store lock's).
    std::chrono::milliseconds lockPatience = netprefs::kDefaultLockPatience;
};

// Answers 0 and puts the daemon's pid and interface name into `response`
// (sysconfig/VantrelRequest.h), EBUSY when the service's daemon is already
// running, EADDRINUSE when no unit is free, netprefs::kPrefsBusy when
// another run still starts or stops a daemon after the lock patience, or the
// errno of the step that failed (that of exec when the program can't be
// run). Nothing is left running on failure.
std::int32_t VantrelStartPppDaemon(const PppDaemonConfig& config, const std::string& serviceID,
                                   plist::Dictionary& response);

// Ends the service's daemon: SIGTERM, and SIGKILL when it has not exited
// 8 s later. Answers 0 once it has gone, also when none was running;
// ETIMEDOUT when even SIGKILL did not end it within 2 s; EPERM when it may
// not be signalled; netprefs::kPrefsBusy, and nothing signalled, when
// another run still starts or stops a daemon after the lock patience.
std::int32_t VantrelStopPppDaemon(const PppDaemonConfig& config, const std::string& serviceID);

}  // namespace vantrel
