#include "sysconfig/NetPrefSession.h"

#include <memory>

#include "platform/netprefs/SystemRoot.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PppPasswords.h"

namespace sysconfig {

namespace {

struct Session {
    std::unique_ptr<netprefs::Store> store;
    int openCount = 0;
    bool dirty = false;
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
    if (status == 0 && lock && !s.store->isLocked()) status = s.store->lock(waitForLock);
    return status;
}

void NetPrefClose(std::int32_t& status, bool commit) {
    Session& s = session();
    if (s.openCount == 0) return;
    if (commit && status == 0) s.dirty = true;
    if (--s.openCount > 0) return;
    if (s.dirty) {
        const std::int32_t result = NetPrefCommitAndApply(*s.store);
        if (status == 0) status = result;
        s.dirty = false;
    }
    s.store.reset();  // unlocks
}

std::int32_t NetPrefCommitAndApply(netprefs::Store& prefs) {
    if (std::int32_t status = PppMovePasswordsToSecretStore(prefs); status != 0) return status;
    if (std::int32_t status = prefs.commit(); status != 0) return status;
    return NetPrefApplyChanges(prefs.content(), prefs.root());
}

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

std::int32_t NetPrefRunOperation(bool writes, const std::function<std::int32_t(netprefs::Store&)>& body) {
    std::int32_t status = NetPrefOpen(writes, true);
    if (status == 0) status = body(*NetPrefGetSCPreferencesRef());
    NetPrefClose(status, writes);
    return status;
}

}  // namespace sysconfig
