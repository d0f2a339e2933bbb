#pragma once
// The connect object: one connection of one type, its profile, state,
// counters and rates, and the members the Con_ family calls. State, counters
// and rates are written on the connection timer's thread and read on the
// client's: the state is atomic, the counter group is read and written as a
// whole under the object's lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Sorvik/Internal.h"

struct ConnectObj;

namespace sorvik {

struct Counters {
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    uint64_t durationMs = 0;
    uint64_t receivedPerSecond = 0;
    uint64_t sentPerSecond = 0;
};

class ConnectTimer;

}  // namespace sorvik

struct ConnectObj {
    int (*init)(ConnectObj*) = nullptr;
    void (*free)(ConnectObj*) = nullptr;
    void* privateData = nullptr;
    ConnectProfile profile{};
    std::atomic<int32_t> state{0};

    int32_t type = 0;
    std::atomic<sorvik::ConnectTimer*> timer{nullptr};
    // The timer thread's own bookkeeping of the one-second lapse.
    uint64_t previousSent = 0;
    uint64_t previousReceived = 0;
    uint8_t ticks = 0;
    std::atomic<ConnectionStateCallback> callback{nullptr};
    // The last connect error (Con_GetConnectErrorCode): 0 or the failing
    // step's status.
    std::atomic<int32_t> lastError{0};

    int (*_SetConnectProfile)(ConnectObj*, const ConnectProfile*) = nullptr;
    int (*_GetConnectProfile)(ConnectObj*, ConnectProfile*) = nullptr;
    int (*_ConnectionConnect)(ConnectObj*) = nullptr;
    int (*_ConnectionDisconnect)(ConnectObj*) = nullptr;
    int (*_GetConnectionState)(ConnectObj*, unsigned*) = nullptr;
    int (*_GetConnectionBaseInfo)(ConnectObj*, ConnectionBaseInfo*) = nullptr;
    int (*_GetRxTxCount)(ConnectObj*, RxTxCount*) = nullptr;
    int (*_GetRxTxRate)(ConnectObj*, RxTxRate*) = nullptr;
    int (*_GetConnectErrorCode)(ConnectObj*, int*) = nullptr;

    // Guarded by `mutex`.
    ConnectionBaseInfo baseInfo{};
    sorvik::Counters counters{};
    mutable std::mutex mutex;
};

namespace sorvik {

// The counter group, copied out or replaced whole.
Counters countersOf(const ConnectObj* object);
void setTraffic(ConnectObj* object, uint64_t bytesSent, uint64_t bytesReceived);
void setAddressText(ConnectObj* object, const char* text);
bool hasAddressText(const ConnectObj* object);
// A text field of the profile, up to its first NUL or its end.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return std::string(field, length);
}
// Calls the client's state callback with the object's state.
void reportState(ConnectObj* object);

}  // namespace sorvik

extern "C" {
SORVIK_EXPORT ConnectObj* newConnectObj(int type);
SORVIK_EXPORT ConnectObj* newRasConnectObj(void);
SORVIK_EXPORT ConnectObj* newNDISConnectObj(void);
SORVIK_EXPORT ConnectObj* newConnectObjCommon(void);
SORVIK_EXPORT void initConnectCommonFunc(ConnectObj* object);
}

// The globals of the client interface.
extern ConnectObj* g_pRasConnectObj;
extern ConnectObj* g_pNDISConnectObj;
extern ConnectObj* g_pConnectObj;
