#pragma once
// The network-preferences store: the system's location sets, network services
// and their entities, kept in one XML property-list file under the system
// root, shared by every process that reads or changes the configuration.
//
// Readers need no lock: a commit replaces the whole file atomically, so any
// read sees one complete version. A writer takes the lock (flock on a lock
// file beside the store), which re-reads the file, then changes the content
// and commits: two processes that write at once both keep their changes. A
// commit without the lock takes it for the moment of writing and refuses
// (kStale) when someone else committed since this store was read. Waiting
// for the lock ends after the store's lock patience with kPrefsBusy, so a
// holder that is stopped can't hang the writers after it.
//
// A commit can carry other files beneath the root (the secret store, the
// files rendered from the configuration) in one switch with the store's own
// (atomicfile::FileSwitch): a writer killed at any moment leaves all of
// them as they were or all of them new, once the next writer - which
// finishes an interrupted switch as it takes the lock - has run.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/atomicfile/FileSwitch.h"
#include "platform/netprefs/FileLock.h"
#include "platform/netprefs/StoreFile.h"
#include "platform/plist/PropertyList.h"

namespace netprefs {

inline constexpr const char* kStoreFileName = "preferences.plist";
// Writers commit in well under a second; a lock held longer than this
// belongs to a writer that is stopped or stuck.
inline constexpr std::chrono::milliseconds kDefaultLockPatience{5000};

class Store {
  public:
    // The store under `root` (see systemRoot()); `client` names the user in
    // diagnostics. Nothing is read before `load` or `lock`.
    explicit Store(std::string root, std::string client = "netprefs");

    const std::string& root() const { return root_; }
    const std::string& client() const { return client_; }
    const std::string& filePath() const { return filePath_; }
    std::string lockPath() const { return filePath_ + ".lock"; }

    // Reads the file. A missing file gives the default content; a damaged one
    // answers kDamaged and the default content, and is left where it is (only
    // a writer, under the lock, sets it aside).
    std::int32_t load();

    // Takes the lock, finishes a switch a killed writer left, and re-reads
    // the file, unless this store holds changes
    // not yet committed: then it answers kStale if the file changed. A damaged
    // file is renamed aside, the content starts from the default and the
    // answer is kDamaged (the lock is held all the same). kPrefsBusy when
    // another session holds the lock and `wait` is false, or it still holds
    // it after the lock patience.
    std::int32_t lock(bool wait);
    void unlock();
    bool isLocked() const { return lock_.held(); }

    void setLockPatience(std::chrono::milliseconds patience) { lockPatience_ = patience; }
    std::chrono::milliseconds lockPatience() const { return lockPatience_; }

    // Writes the content. Values the file format can't carry are refused
    // with kInvalidArgument before anything is written; kPrefsBusy when the
    // lock, not held, can't be had within the lock patience.
    std::int32_t commit();
    // Writes the content together with the changes `alongside` holds (of
    // files beneath the root), the store's file switched last, as one
    // change. kAccessError when the switch failed; `alongside.committed()`
    // then tells whether the change was made all the same (the next writer
    // completes it) or nothing was.
    std::int32_t commit(atomicfile::FileSwitch& alongside);

    const plist::Value& content() const { return content_; }
    // The content for changing; marks the store as holding changes.
    plist::Value& edit() {
        changed_ = true;
        return content_;
    }
    bool hasChanges() const { return changed_; }

    // What went wrong last, for diagnostics (empty when nothing did).
    const std::string& lastError() const { return lastError_; }

  private:
    std::int32_t takeRead(StoreRead read);
    std::int32_t takeLock(std::chrono::milliseconds patience);
    std::int32_t takeLockAndFinishSwitch(bool wait);
    std::int32_t setDamagedAside();

    std::string root_;
    std::string client_;
    std::string filePath_;
    FileLock lock_;
    std::chrono::milliseconds lockPatience_ = kDefaultLockPatience;
    plist::Value content_;
    FileSignature readSignature_;
    bool readDamaged_ = false;
    bool changed_ = false;
    std::string lastError_;
};

}  // namespace netprefs
