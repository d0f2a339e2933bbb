/*
 * Creates connect objects and fills in their function pointers, through which the Con_ functions
 * reach the code below. Init, free, connect and disconnect go on from here into g_ConnectionFunc,
 * with the object's type as the row number, while the getters answer from the object itself.
 * Counters and base information are copied under the object's mutex; state, callback and last
 * error are atomics read without it. The type has to be set before init is called, since init
 * already dispatches on it.
 */
#include "Sorvik/ConnectObject.h"

#include <cstring>
#include <new>

#include "Sorvik/ConnectTimer.h"
#include "Sorvik/PortMonitor.h"

ConnectObj* g_pRasConnectObj = nullptr;
ConnectObj* g_pNDISConnectObj = nullptr;
ConnectObj* g_pConnectObj = nullptr;

namespace sorvik {

Counters countersOf(const ConnectObj* object) {
    std::lock_guard lock(object->mutex);
    // The copy is made while the lock is held, so the caller gets totals, duration and rates that
    // belong together.
    return object->counters;
}

// Replaces the two running totals and leaves duration and rates alone; those are derived by
// ConnectTimerOneSecondLapse from the totals set here.
void setTraffic(ConnectObj* object, uint64_t bytesSent, uint64_t bytesReceived) {
    std::lock_guard lock(object->mutex);
    object->counters.bytesSent = bytesSent;
    object->counters.bytesReceived = bytesReceived;
}

void setAddressText(ConnectObj* object, const char* text) {
    std::lock_guard lock(object->mutex);
    // Clears the whole field first, so that no tail of a longer earlier address stays behind a
    // shorter one when baseInfo is copied out to the client.
    std::memset(object->baseInfo.ipAddress, 0, sizeof object->baseInfo.ipAddress);
    dc_strlcpy(object->baseInfo.ipAddress, text, sizeof object->baseInfo.ipAddress);
}

// An empty text stands for no address, the state a new object starts in.
bool hasAddressText(const ConnectObj* object) {
    std::lock_guard lock(object->mutex);
    return object->baseInfo.ipAddress[0] != '\0';
}

void reportState(ConnectObj* object) {
    // The pointer is loaded once, so the one tested is the one called even if the client registers
    // another meanwhile. The object's mutex is not taken here, which lets the callback use the
    // getters that lock it.
    if (ConnectionStateCallback callback = object->callback.load()) callback(object->state.load(), object);
}

}  // namespace sorvik

namespace {

int _SetConnectProfile(ConnectObj* object, const ConnectProfile* profile) {
    std::memcpy(&object->profile, profile, sizeof(ConnectProfile));
    return CON_OK;
}

int _GetConnectProfile(ConnectObj* object, ConnectProfile* profile) {
    std::memcpy(profile, &object->profile, sizeof(ConnectProfile));
    return CON_OK;
}

int _GetConnectionState(ConnectObj* object, unsigned* state) {
    *state = static_cast<unsigned>(object->state.load());
    return CON_OK;
}

int _GetConnectionBaseInfo(ConnectObj* object, ConnectionBaseInfo* info) {
    std::lock_guard lock(object->mutex);
    *info = object->baseInfo;
    return CON_OK;
}

int _GetRxTxCount(ConnectObj* object, RxTxCount* count) {
    const sorvik::Counters counters = sorvik::countersOf(object);
    *count = RxTxCount{counters.bytesSent, counters.bytesReceived, counters.durationMs};
    return CON_OK;
}

int _GetRxTxRate(ConnectObj* object, RxTxRate* rate) {
    const sorvik::Counters counters = sorvik::countersOf(object);
    *rate = RxTxRate{counters.receivedPerSecond, counters.sentPerSecond};
    return CON_OK;
}

int _GetConnectErrorCode(ConnectObj* object, int* code) {
    *code = object->lastError.load();
    return CON_OK;
}

// Only an answer of 1 from the type's connect function counts as success; any other value becomes
// CON_NO_OBJECT. The cause, if one was recorded, is in lastError.
int _ConnectionConnect(ConnectObj* object) {
    return ConnectionFunction_Connect(object, object->type) == 1 ? CON_OK : CON_NO_OBJECT;
}

int _ConnectionDisconnect(ConnectObj* object) {
    return ConnectionFunction_Disconnect(object, object->type) == 1 ? CON_OK : CON_NO_OBJECT;
}

int _ConnectionInit(ConnectObj* object) { return ConnectionFunction_Init(object, object->type); }

void _ConnectionFree(ConnectObj* object) {
    // No tick may reach a freed object: its timer stopped and its last tick
    // finished.
    ConnectTimerStop(object);
    sorvik::reapStoppedTimers();
    // The type's uninit runs after the last tick and before the delete, so it still has a whole
    // object that no timer thread is using.
    ConnectionFunction_Uninit(object, object->type);
    delete object;
}

}  // namespace

extern "C" {

void initConnectCommonFunc(ConnectObj* object) {
    object->init = _ConnectionInit;
    object->free = _ConnectionFree;
    object->_SetConnectProfile = _SetConnectProfile;
    object->_GetConnectProfile = _GetConnectProfile;
    object->_ConnectionConnect = _ConnectionConnect;
    object->_ConnectionDisconnect = _ConnectionDisconnect;
    object->_GetConnectionState = _GetConnectionState;
    object->_GetConnectionBaseInfo = _GetConnectionBaseInfo;
    object->_GetRxTxCount = _GetRxTxCount;
    object->_GetRxTxRate = _GetRxTxRate;
    object->_GetConnectErrorCode = _GetConnectErrorCode;
}

ConnectObj* newConnectObjCommon(void) {
    // The nothrow form turns a failed allocation into null, which the callers pass on; the braces
    // start the object with its default values.
    auto* object = new (std::nothrow) ConnectObj();
    if (object != nullptr) initConnectCommonFunc(object);
    return object;
}

ConnectObj* newRasConnectObj(void) {
    ConnectObj* object = newConnectObjCommon();
    if (object == nullptr) return nullptr;
    object->type = CON_TYPE_RAS;
    // The result of init is not looked at: the object is returned either way.
    object->init(object);
    return object;
}

ConnectObj* newNDISConnectObj(void) {
    // The platform is asked for before anything is allocated, so the failure path has nothing to
    // release.
    const int platform = checkDCPlatform();
    if (platform == -1) {
        DCLog(0, "\nDevice Init Failed!! %d\n", platform);
        return nullptr;
    }
    ConnectObj* object = newConnectObjCommon();
    if (object == nullptr) return nullptr;
    // Platform 1 selects the AT variant and every other value except -1 the QMI variant. This
    // choice fixes the table row for the object's later init, connect, disconnect and uninit.
    object->type = platform == 1 ? CON_TYPE_NDIS_AT : CON_TYPE_NDIS_QMI;
    object->init(object);
    DCLog(0, "\nInit NDIS: %d \n", platform);
    return object;
}

ConnectObj* newConnectObj(int type) {
    if (type == CON_RAS_OBJECT) return newRasConnectObj();
    if (type == CON_NDIS_OBJECT) return newNDISConnectObj();
    return nullptr;
}

}
