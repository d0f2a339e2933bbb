// A stand-in for libndis.so, built by the tests in variants: without
// "NdisClose" (FAKE_NDIS_WITHOUT_CLOSE), with a state that never reads 1
// (FAKE_NDIS_NEVER_CONNECTED), or connected at the first read. It records
// each call and the last dial record for the test to read through
// FakeNdisCalls() and FakeNdisLastParams(); FakeNdisSetResults() makes open
// or connect fail.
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

}  // namespace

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
}

#ifndef FAKE_NDIS_WITHOUT_CLOSE
FAKE_EXPORT bool NdisClose(void) {
    record("close");
    return true;
}
#endif
