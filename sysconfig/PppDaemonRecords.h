#pragma once
// The helper's record of each PPP daemon it starts: <root>/run/pultaro-<id>.pid
// holding "<pid>\n<interface>\n", beside a daemon whose command line names
// its link "pultaro-<id>" ("linkname pultaro-<id>"). The record outlives
// whoever asked for the daemon, so a later run (of the helper, or of the
// application after a crash) finds the service's daemon and its interface
// from it. A record is believed only while its process still names that
// link: a pid the kernel gave to another program is not the daemon.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sysconfig {

struct PppDaemonRecord {
    pid_t pid = -1;
    std::string interfaceName;
    friend bool operator==(const PppDaemonRecord&, const PppDaemonRecord&) = default;
};

struct RunningPppDaemon {
    std::string serviceID;
    PppDaemonRecord record;
};

std::string PppDaemonLinkName(const std::string& serviceID);
std::string PppDaemonRunFolder(const std::string& root);
std::string PppDaemonRecordPath(const std::string& root, const std::string& serviceID);

std::string PppDaemonRecordText(const PppDaemonRecord& record);
// None unless the text holds a pid the kernel can give and an interface name
// of at most 15 characters without a slash.
std::optional<PppDaemonRecord> PppDaemonRecordParse(std::string_view text);

// The service's record as it stands, whether or not its daemon still runs.
std::optional<PppDaemonRecord> PppDaemonRecordRead(const std::string& root, const std::string& serviceID);

// Whether a NUL-separated command line holds "linkname" followed by `link`.
bool PppDaemonCommandLineNamesLink(const std::string& commandLine, const std::string& link);

// A pidfd of the recorded daemon while it runs and names the service's link;
// -1 otherwise. The pidfd pins the process, so the command line read after
// opening it is that of the process any signal through it reaches. Owned by
// the caller.
int PppDaemonOpen(const PppDaemonRecord& record, const std::string& serviceID);

// The service's daemon while it runs; none otherwise.
std::optional<PppDaemonRecord> PppRunningDaemon(const std::string& root, const std::string& serviceID);
// Every recorded daemon that runs.
std::vector<RunningPppDaemon> PppRunningDaemons(const std::string& root);
// The running daemon whose link has this interface; none otherwise.
std::optional<RunningPppDaemon> PppRunningDaemonWithInterface(const std::string& root,
                                                              const std::string& interfaceName);

}  // namespace sysconfig
