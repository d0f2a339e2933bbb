#pragma once
// What the PPP daemon needs for each dial-up service of the current set,
// rendered under the system root whenever the configuration is applied:
//   <root>/ppp/peers/pultaro-<service id>   options; run "pppd file <that path>"
//   <root>/ppp/pultaro-<service id>.chat    the chat script, with the access point name
//   <root>/ppp/pultaro-<service id>.secrets the account's password (mode 0600),
//                                           taken from the secret store
//   <root>/ppp/pultaro-<service id>.resolv  the service's own DNS servers and search
//                                           domains in resolv.conf form, when it has any
//   <root>/log/ppp.log                      the daemon's log
// The daemon itself touches neither the resolver nor the routes: when the
// link's IPv4 comes up and goes down it runs the helper's link hooks
// (PppSetLinkHooks, told the service by "ipparam <service id>"), which put
// the link's DNS servers (those of the .resolv file, else the ones the peer
// offers through "usepeerdns") into effect and give the link its default
// route at the metric the technology priority asks for (vantrel/LinkSetup.h).
// A service is rendered when it is an active PPP service over a serial
// device whose Modem entity names a connection script; one without a script
// can't be dialled and is reported on standard error. Files of services
// that are no longer rendered (or fail to render) are removed, so no
// password outlives its service and no service keeps the files of an
// earlier configuration. The files are switched together with the store and
// the secret store (atomicfile::FileSwitch), never one by one.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/atomicfile/FileSwitch.h"
#include "platform/netprefs/SecretStore.h"
#include "platform/plist/PropertyList.h"

namespace sysconfig {

inline constexpr const char* kPppChatProgram = "/usr/sbin/chat";
inline constexpr int kPppSerialSpeed = 460800;

// The folder the daemon opens serial devices in: "/dev", unless a tool built
// for tests (whose modem is a simulator's pseudo-terminal) sets another. A
// folder that is not a safe path renders nothing.
void PppSetDeviceFolder(std::string folder);
std::string PppDeviceFolder();

// The programs the daemon runs when the link's IPv4 comes up and when it
// goes down; none (the daemon's own scripts) until set. Paths that are not
// safe render nothing.
void PppSetLinkHooks(std::string up, std::string down);

struct PppFilePaths {
    std::string options;
    std::string chat;
    std::string secrets;
    std::string resolver;
};

PppFilePaths PppPathsForService(const std::string& root, const std::string& serviceID);
std::string PppLogPath(const std::string& root);

struct PppFile {
    std::string path;
    std::string content;
    unsigned mode = 0644;
};

// The files for the current set of `prefs`, writing nothing (the passwords
// are read from the secret store under `root`). The status is 0, or the
// first failure (-50 for a value that does not pass the checks of
// PppValues.h, ENOENT for a script that can't be found, the secret store's
// status or kNoKey for a password it can't give); services that fail are
// left out of `files`.
std::int32_t PppRenderCurrentSet(const plist::Value& prefs, const std::string& root,
                                 std::vector<PppFile>& files);

// Adds to `change` the rendered files (passwords from `secrets`, read with
// status `secretsStatus`) and the removal of every file of ours not rendered
// again, the files of services that failed to render included; their first
// failure goes to `notRendered`. Answers 0, or the failure that kept the
// files from being staged at all (a folder that can't be made or listed),
// in which case the caller must not commit `change`.
std::int32_t PppStageFiles(const plist::Value& prefs, const std::string& root,
                           const netprefs::SecretStore& secrets, std::int32_t secretsStatus,
                           atomicfile::FileSwitch& change, std::int32_t& notRendered);

// Renders and switches the files on their own, with the removal of the
// secret store's passwords no service refers to; answers the first failure
// (of rendering, then of reading the secret store). The store's commit does
// the same in its own switch (NetPrefCommitAndApply). Called under the
// store's lock.
std::int32_t NetPrefApplyChanges(const plist::Value& prefs, const std::string& root);

}  // namespace sysconfig
