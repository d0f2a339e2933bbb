/*
 * Keeps one process-wide preferences session and turns its changes into a single save. The first
 * open makes the store, nested opens only raise the count, and the close that brings the count
 * back to zero commits if the session was marked dirty, then drops the store. Saving stages the
 * secret store and the PPP files into one switch, which the store's own commit completes.
 */
#include "sysconfig/NetPrefSession.h"

#include <cstdio>
#include <memory>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/FileSwitch.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/SecretStore.h"
#include "platform/netprefs/SystemRoot.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PppPasswords.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

namespace {

// `dirty` and `discarded` last for one session, while `client`, `root` and `lockPatience` stay for
// later ones. Those three reach a store only when the first open makes it, so setting them does
// not alter a store already open.
struct Session {
    std::unique_ptr<netprefs::Store> store;
    int openCount = 0;
    bool dirty = false;
    bool discarded = false;
    std::string client = "NetPrefUtil";
    std::string root;
    std::chrono::milliseconds lockPatience = netprefs::kDefaultLockPatience;
};

Session& session() {
    static Session s;
    return s;
}

}  // namespace

std::int32_t NetPrefOpen(bool lock, bool waitForLock) {
    Session& s = session();
    std::int32_t status = 0;
    if (s.openCount == 0) {
        s.store = std::make_unique<netprefs::Store>(NetPrefGetSystemRoot(), s.client);
        s.store->setLockPatience(s.lockPatience);
        s.dirty = false;
        // A locking open reads under the lock, below.
        if (!lock) status = s.store->load();
    }
    ++s.openCount;
    // A writer nested in a reading session takes the lock here; it then stays held until the
    // outermost close, not just until the writer's own.
    if (status == 0 && lock && !s.store->isLocked()) status = s.store->lock(waitForLock);
    return status;
}

void NetPrefClose(std::int32_t& status, bool commit) {
    Session& s = session();
    if (s.openCount == 0) return;
    if (commit && status == 0) s.dirty = true;
    if (--s.openCount > 0) return;
    // A failing outer operation does not undo an earlier mark. If a nested writer succeeded and
    // the outer one then closes with -50, the store is still committed and -50 stays the answer.
    if (s.dirty && !s.discarded) {
        const std::int32_t result = NetPrefCommitAndApply(*s.store);
        if (status == 0) status = result;
    }
    s.dirty = false;
    s.discarded = false;
    s.store.reset();  // unlocks
}

namespace {

std::int32_t commitAndApplyLocked(netprefs::Store& prefs) {
    // Moving the passwords edits `prefs`, so its content is copied first, including the caller's
    // unsaved changes.
    const plist::Value before = prefs.content();
    netprefs::SecretStore secrets(prefs.root());
    // What a killed writer of the secret store alone left, before anything else,
    // then what killed installs of a modem script left.
    atomicfile::removeLeftoverTemporaries(secrets.filePath());
    NetPrefRemoveModemScriptLeftovers(prefs.root());
    std::int32_t secretsStatus = secrets.load();
    atomicfile::FileSwitch change(prefs.root());
    std::int32_t notRendered = kNoErr;
    std::int32_t status = PppMovePasswordsToSecretStore(prefs, secrets, secretsStatus);
    // A secret store that could not be read is neither pruned nor staged, as writing it would
    // replace the file without the entries that failed to load.
    if (status == kNoErr && secretsStatus == netprefs::kOK) {
        PppRemoveUnreferencedPasswords(prefs.content(), secrets);
        if (secrets.hasChanges()) status = secrets.stage(change);
    }
    if (status == kNoErr)
        status = PppStageFiles(prefs.content(), prefs.root(), secrets, secretsStatus, change, notRendered);
    // This comes last because the commit switches whatever `change` has gathered so far together
    // with the store.
    if (status == kNoErr) status = prefs.commit(change);
    // The switch decides here, not `status`: a commit can report a failure after the new
    // configuration was saved, and restoring the old content then would make memory differ from
    // the disk.
    if (!change.committed()) {
        prefs.edit() = before;
        return status;
    }
    // The store is saved; a password that no service refers to any more
    // outlives it when the secret store could not be read.
    if (status == kNoErr && notRendered == kNoErr && secretsStatus == netprefs::kOK) return kNoErr;
    std::fprintf(stderr, "ERROR: configuration saved, not applied: %d\n",
                 status != kNoErr ? status : notRendered != kNoErr ? notRendered : secretsStatus);
    return kSavedNotAppliedErr;
}

}  // namespace

std::int32_t NetPrefCommitAndApply(netprefs::Store& prefs) {
    // Only a lock taken here is released here; one held by the session must last until its
    // outermost close.
    const bool tookLock = !prefs.isLocked();
    if (tookLock) {
        if (std::int32_t status = prefs.lock(true); status != netprefs::kOK) {
            // A damaged store is set aside with the lock held.
            if (prefs.isLocked()) prefs.unlock();
            return status;
        }
    }
    const std::int32_t status = commitAndApplyLocked(prefs);
    if (tookLock) prefs.unlock();
    return status;
}

void NetPrefDiscardChanges() { session().discarded = true; }

netprefs::Store* NetPrefGetSCPreferencesRef() { return session().store.get(); }

void NetPrefSetClient(std::string client) { session().client = std::move(client); }

const std::string& NetPrefGetClient() { return session().client; }

void NetPrefSetSystemRoot(std::string root) { session().root = std::move(root); }

std::string NetPrefGetSystemRoot() {
    const std::string& root = session().root;
    return root.empty() ? netprefs::systemRoot() : root;
}

void NetPrefSetLockPatience(std::chrono::milliseconds patience) { session().lockPatience = patience; }

std::chrono::milliseconds NetPrefGetLockPatience() { return session().lockPatience; }

// The store handed to `body` is dropped by the outermost close, so a body must copy out what its
// caller keeps.
std::int32_t NetPrefRunOperation(bool writes, const std::function<std::int32_t(netprefs::Store&)>& body) {
    std::int32_t status = NetPrefOpen(writes, true);
    if (status == 0) status = body(*NetPrefGetSCPreferencesRef());
    NetPrefClose(status, writes);
    return status;
}

}  // namespace sysconfig
