#pragma once
// The preferences session that every function of the network-preferences
// layer shares, process-wide: the first open makes the store object, nested
// operations (a set deletion cleaning up services, a new set making services)
// work in it, and the outermost close commits and applies what they changed,
// once. Used from one thread at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/netprefs/Store.h"

namespace sysconfig {

// Opens the session (the first open makes the store object and reads it).
// With `lock` the store is locked (re-reading it) unless it already is. A
// failure still counts the open: every open is followed by a close.
std::int32_t NetPrefOpen(bool lock, bool waitForLock);

// With `commit`, marks the session dirty when `status` is 0 (an earlier mark
// stays). The outermost close commits and applies a dirty session, putting a
// failure into `status` only when it was 0, then unlocks and drops the store.
void NetPrefClose(std::int32_t& status, bool commit);

// Commits `prefs` and applies what it holds: the passwords its PPP entities
// hold move to the secret store first (PppPasswords.h), then the store is
// written, then the PPP daemon's files are rendered (PppFiles.h). Answers the
// first failure; nothing is written to the store when the passwords could
// not be moved.
std::int32_t NetPrefCommitAndApply(netprefs::Store& prefs);

// The open session's store, or nullptr outside a session.
netprefs::Store* NetPrefGetSCPreferencesRef();

void NetPrefSetClient(std::string client);  // default "NetPrefUtil"
const std::string& NetPrefGetClient();

// The system root the session's store lives in; empty means
// netprefs::systemRoot(). Tests point it at a temporary folder.
void NetPrefSetSystemRoot(std::string root);
std::string NetPrefGetSystemRoot();

// How long the layer's writers wait for the store's lock before they answer
// kPrefsBusy (netprefs::kDefaultLockPatience unless set); every store the
// layer makes takes it.
void NetPrefSetLockPatience(std::chrono::milliseconds patience);
std::chrono::milliseconds NetPrefGetLockPatience();

// One operation of the layer: opens (writers lock and wait, so that reading,
// changing and committing is one step against other processes), runs `body`
// when the open succeeded, and closes with a commit wanted for writers.
std::int32_t NetPrefRunOperation(bool writes, const std::function<std::int32_t(netprefs::Store&)>& body);

}  // namespace sysconfig
