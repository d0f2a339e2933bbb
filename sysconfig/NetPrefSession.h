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

// Commits `prefs` and applies what it holds, as one change: the passwords
// its PPP entities hold move to the secret store (PppPasswords.h), the PPP
// daemon's files are rendered (PppFiles.h), and the secret store, those
// files and the store are switched together (atomicfile::FileSwitch), so
// that a process killed at any moment leaves the old configuration or the
// new one. Takes the store's lock for the moment when it is not held.
// Answers 0; kSavedNotAppliedErr when the configuration was saved but a
// service could not be rendered (its files are removed, its failure is
// written to standard error) or the switch must be finished by the next
// writer; any other failure means nothing was saved and `prefs` holds the
// content it held before.
std::int32_t NetPrefCommitAndApply(netprefs::Store& prefs);

// Drops what the open session changed: its outermost close commits nothing,
// whatever operations close in it later.
void NetPrefDiscardChanges();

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
