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
// The daemon does not install a resolver file itself: the connection layer
// installs the service's .resolv file as the system's resolver configuration
// while the link is up, adding the servers the peer offers ("usepeerdns")
// when the file names none.
// A service is rendered when it is an active PPP service over a serial
// device whose Modem entity names a connection script; one without a script
// can't be dialled and is reported on standard error. Files of services
// that are no longer rendered are removed, so no password outlives its
// service.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

inline constexpr const char* kPppChatProgram = "/usr/sbin/chat";
inline constexpr int kPppSerialSpeed = 460800;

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

// Renders, writes each file atomically, removes the files of services no
// longer rendered and the secret store's passwords no service refers to;
// answers the first failure.
std::int32_t NetPrefApplyChanges(const plist::Value& prefs, const std::string& root);

}  // namespace sysconfig
