// A stand-in for libndis.so, built by the tests in variants: without
// "NdisClose" (FAKE_NDIS_WITHOUT_CLOSE), with a state that never reads 1
// (FAKE_NDIS_NEVER_CONNECTED), or connected at the first read. It records
// each call and the last dial record for the test to read through
// FakeNdisCalls() and FakeNdisLastParams(); FakeNdisSetResults() makes open
// or connect fail. Given an interface (FakeNdisSetInterface), a connect
// brings it up and a disconnect takes it down, as the real library's data
// call does.
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/ndis/NdisInterface.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Fake {
    std::mutex mutex;
    std::string calls;
    tagNDISDIALPARAMS last{};
    bool openResult = true;
    bool connectResult = true;
    bool connected = false;
    std::string interfaceName;
};

Fake& fake() {
    static Fake instance;
    return instance;
}

void record(const char* call) {
    std::lock_guard lock(fake().mutex);
    fake().calls += call;
    fake().calls += ' ';
}

// Caller holds the mutex.
void setInterfaceUp(bool up) {
    const std::string& name = fake().interfaceName;
    if (name.empty()) return;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, name.c_str(), IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0) {
        ifr.ifr_flags = static_cast<short>(up ? (ifr.ifr_flags | IFF_UP) : (ifr.ifr_flags & ~IFF_UP));
        ::ioctl(fd, SIOCSIFFLAGS, &ifr);
    }
    ::close(fd);
}

}  // namespace

FAKE_EXPORT void FakeNdisSetInterface(const char* name) {
    std::lock_guard lock(fake().mutex);
    fake().interfaceName = name ? name : "";
}

FAKE_EXPORT const char* FakeNdisCalls() {
    static std::string copy;
    std::lock_guard lock(fake().mutex);
    copy = fake().calls;
    return copy.c_str();
}

FAKE_EXPORT const tagNDISDIALPARAMS* FakeNdisLastParams() { return &fake().last; }

FAKE_EXPORT void FakeNdisSetResults(bool open, bool connect) {
    std::lock_guard lock(fake().mutex);
    fake().openResult = open;
    fake().connectResult = connect;
    fake().calls.clear();
    fake().connected = false;
}

FAKE_EXPORT void NdisRegisterConnStatusCallbackEx(NdisConnStatusCallback callback) {
    record(callback ? "register" : "register-null");
}

FAKE_EXPORT void NdisUnRegisterCallbackEx(void) { record("unregister"); }

FAKE_EXPORT bool NdisOpen(void) {
    record("open");
    std::lock_guard lock(fake().mutex);
    return fake().openResult;
}

FAKE_EXPORT bool NdisConnect(const tagNDISDIALPARAMS* params) {
    record("connect");
    std::lock_guard lock(fake().mutex);
    if (params) fake().last = *params;
    fake().connected = fake().connectResult;
    if (fake().connected) setInterfaceUp(true);
    return fake().connectResult;
}

FAKE_EXPORT int32_t NdisGetConnState(void) {
    record("state");
#ifdef FAKE_NDIS_NEVER_CONNECTED
    return NDIS_STATE_CONNECTING;
#else
    std::lock_guard lock(fake().mutex);
    return fake().connected ? NDIS_STATE_CONNECTED : NDIS_STATE_DISCONNECTED;
#endif
}

FAKE_EXPORT void NdisDisconnect(void) {
    record("disconnect");
    std::lock_guard lock(fake().mutex);
    fake().connected = false;
    setInterfaceUp(false);
}

#ifndef FAKE_NDIS_WITHOUT_CLOSE
FAKE_EXPORT bool NdisClose(void) {
    record("close");
    return true;
}
#endif
