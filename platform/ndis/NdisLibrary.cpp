// libndis.so: the entry points of the NDIS dialling library. One modem per
// process; every entry point may be called from any thread and they run one
// at a time. The data call runs on the modem's control port with the
// family's command; once the modem says the call is up, the interface gets
// the address the modem handed out. Nothing secret is logged.
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ndis/AtChannel.h"
#include "platform/ndis/ModemLocation.h"
#include "platform/ndis/NdisDataCall.h"
#include "platform/ndis/NdisInterface.h"
#include "platform/ndis/NetworkLink.h"

// Unmangled names let the entry points be looked up by name; default visibility exports them even
// from a build that hides its symbols.
#define NDIS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Shared by all entry points and touched only under the mutex. NdisOpen leaves both a modem and an
// open channel or neither, and NdisClose drops both.
struct Library {
    std::mutex mutex;
    ndis::AtChannel channel;
    std::optional<ndis::ModemLocation> modem;
    NdisConnStatusCallback callback = nullptr;
    int32_t lastState = NDIS_STATE_DISCONNECTED;
    // Tells apart two reasons for a call that is down: still being set up after an accepted
    // NdisConnect, or not asked for.
    bool callRequested = false;
};

// Never destroyed: a caller's thread may still be in an entry point at exit.
Library& library() {
    static Library* instance = new Library;
    return *instance;
}

// The caller holds the mutex. This does more than read: once the modem reports the call up, it
// also puts the address on the interface, so a connection is completed only by calling
// NdisGetConnState. A call that is already up counts even if NdisConnect did not request it.
int32_t readState(Library& lib) {
    if (!lib.modem || !lib.channel.isOpen()) return NDIS_STATE_DISCONNECTED;
    std::optional<std::string> answer = lib.channel.command(ndis::stateQuery(lib.modem->family));
    std::optional<bool> up = answer ? ndis::callIsUp(lib.modem->family, *answer) : std::nullopt;
    if (!up) return NDIS_STATE_DISCONNECTED;
    if (!*up) return lib.callRequested ? NDIS_STATE_CONNECTING : NDIS_STATE_DISCONNECTED;
    std::optional<std::string> addressAnswer = lib.channel.command(ndis::kAddressQuery);
    std::optional<std::string> address = addressAnswer ? ndis::addressIn(*addressAnswer) : std::nullopt;
    if (!address) return NDIS_STATE_CONNECTING;
    ndis::LinkState link = ndis::readLink(lib.modem->network);
    if (!link.exists) {
        std::fprintf(stderr, "ndis: the network interface %s is gone\n", lib.modem->network.c_str());
        return NDIS_STATE_DISCONNECTED;
    }
    if (link.up && link.address == *address) return NDIS_STATE_CONNECTED;
    if (!ndis::bringUpWithAddress(lib.modem->network, *address)) return NDIS_STATE_CONNECTING;
    // Read again, because a set address does not prove that the interface is running; until it is,
    // the state stays CONNECTING and the next call tries again.
    link = ndis::readLink(lib.modem->network);
    return link.up && link.address == *address ? NDIS_STATE_CONNECTED : NDIS_STATE_CONNECTING;
}

}  // namespace

NDIS_EXPORT void NdisRegisterConnStatusCallbackEx(NdisConnStatusCallback callback) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.callback = callback;
}

NDIS_EXPORT void NdisUnRegisterCallbackEx(void) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.callback = nullptr;
}

NDIS_EXPORT bool NdisOpen(void) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (lib.channel.isOpen()) return true;
    std::string why;
    lib.modem = ndis::locateModem(why);
    if (!lib.modem) {
        std::fprintf(stderr, "ndis: no modem to dial: %s\n", why.c_str());
        return false;
    }
    // ATE0 turns off the command echo and shows that the modem answers. On failure both parts are
    // dropped, so the next NdisOpen locates the modem afresh.
    if (!lib.channel.open(lib.modem->controlPort) || !lib.channel.command("ATE0")) {
        lib.channel.close();
        lib.modem.reset();
        return false;
    }
    lib.callRequested = false;
    return true;
}

// True means that the modem accepted every command line, not that the call is up; NdisGetConnState
// tells that.
NDIS_EXPORT bool NdisConnect(const tagNDISDIALPARAMS* params) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (params == nullptr || !lib.modem || !lib.channel.isOpen()) return false;
    std::optional<ndis::DialTexts> texts = ndis::dialTextsOf(*params);
    if (!texts) {
        std::fprintf(stderr, "ndis: the dial parameters are not plain ASCII texts\n");
        return false;
    }
    for (const std::string& line : ndis::connectCommands(lib.modem->family, *texts)) {
        if (!lib.channel.command(line, std::chrono::seconds(10))) {
            std::fprintf(stderr, "ndis: the modem refused the data call\n");
            return false;
        }
    }
    lib.callRequested = true;
    return true;
}

NDIS_EXPORT int32_t NdisGetConnState(void) {
    Library& lib = library();
    NdisConnStatusCallback callback = nullptr;
    int32_t state = NDIS_STATE_DISCONNECTED;
    {
        std::lock_guard lock(lib.mutex);
        state = readState(lib);
        // Going from 0 to 2 calls back once; reading 2 again does not.
        if (state != lib.lastState) callback = lib.callback;
        lib.lastState = state;
    }
    // Runs after the lock is released, so the callback may use the entry points; under the
    // non-recursive mutex that would deadlock.
    if (callback) callback(state);
    return state;
}

NDIS_EXPORT void NdisDisconnect(void) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.callRequested = false;
    if (lib.modem && lib.channel.isOpen()) lib.channel.command(ndis::disconnectCommand(lib.modem->family));
}

// Sends no hang-up command: NdisDisconnect does, and must come first because it needs the open
// channel. The registered callback stays.
NDIS_EXPORT bool NdisClose(void) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.channel.close();
    lib.modem.reset();
    lib.callRequested = false;
    lib.lastState = NDIS_STATE_DISCONNECTED;
    return true;
}
