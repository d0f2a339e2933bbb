// The Con_ family: the client's interface over the RAS and NDIS objects.

#include "Sorvik/ConnectObject.h"
#include "Sorvik/ConnectTimer.h"
#include "Sorvik/PortMonitor.h"

namespace {

// RAS wins when both objects exist; the result is null when neither does.
ConnectObj* defaultObject() { return g_pRasConnectObj != nullptr ? g_pRasConnectObj : g_pNDISConnectObj; }

// Takes the global pointer by reference, so that it is null before the object is deleted and later
// Con_ calls answer CON_NO_OBJECT instead of reaching freed memory.
void freeObject(ConnectObj*& object) {
    if (object == nullptr) return;
    // The timer's thread must not tick an object that is gone: stopped, and
    // a thread that stopped itself has finished its last tick.
    ConnectTimerStop(object);
    sorvik::reapStoppedTimers();
    // The current pointer is an alias of one of the two globals, so it has to be cleared along
    // with the one it equals.
    if (g_pConnectObj == object) g_pConnectObj = nullptr;
    ConnectObj* freed = object;
    object = nullptr;
    freed->free(freed);
}

}  // namespace

extern "C" {

// Creates the requested objects that do not exist yet; calling it again keeps the present ones
// with their profile and state. The current object is not chosen here: that takes
// Con_SetCurrentConnectType or Con_SetDefaultConnectObj.
int Con_Init(int flags) {
    int result = CON_NO_OBJECT;
    if (flags & CON_RAS_OBJECT) {
        if (g_pRasConnectObj == nullptr) g_pRasConnectObj = newConnectObj(CON_RAS_OBJECT);
        result = g_pRasConnectObj != nullptr ? CON_OK : CON_NO_OBJECT;
    }
    // When both flags are given, the value returned is the outcome for the NDIS object.
    if (flags & CON_NDIS_OBJECT) {
        if (g_pNDISConnectObj == nullptr) g_pNDISConnectObj = newConnectObj(CON_NDIS_OBJECT);
        result = g_pNDISConnectObj != nullptr ? CON_OK : CON_NO_OBJECT;
    }
    return result;
}

int Con_Uninit(int flags) {
    device_remove();
    if (flags & CON_RAS_OBJECT) freeObject(g_pRasConnectObj);
    if (flags & CON_NDIS_OBJECT) freeObject(g_pNDISConnectObj);
    sorvik::reapStoppedTimers();
    DCLog(0, "\nUninit: success\n");
    // The remaining object becomes the current one. With both objects present, freeing only RAS
    // leaves NDIS selected; freeing both leaves null.
    g_pConnectObj = defaultObject();
    return CON_OK;
}

// Every type other than CON_RAS_OBJECT selects NDIS. The pointer is replaced even when the chosen
// object is missing, so after CON_NO_OBJECT nothing is selected.
int Con_SetCurrentConnectType(int type) {
    g_pConnectObj = type == CON_RAS_OBJECT ? g_pRasConnectObj : g_pNDISConnectObj;
    return g_pConnectObj == nullptr ? CON_NO_OBJECT : CON_OK;
}

int Con_GetCurrentConnectType(int* type) {
    if (type == nullptr) return CON_NULL_ARGUMENT;
    if (g_pConnectObj == nullptr) return CON_NO_OBJECT;
    *type = g_pConnectObj == g_pRasConnectObj ? CON_RAS_OBJECT : CON_NDIS_OBJECT;
    return CON_OK;
}

ConnectObj* Con_SetDefaultConnectObj(void) {
    g_pConnectObj = defaultObject();
    return g_pConnectObj;
}

// Sets the callback on the objects that exist now, whichever is current. An object created
// afterwards starts with a null callback, so register after Con_Init. Null is refused, hence a
// callback can be replaced here but not removed.
int Con_RegConnectionStateCallback(ConnectionStateCallback callback) {
    if (callback == nullptr) return CON_NULL_ARGUMENT;
    int result = CON_NO_OBJECT;
    for (ConnectObj* object : {g_pRasConnectObj, g_pNDISConnectObj}) {
        if (object == nullptr) continue;
        object->callback = callback;
        result = CON_OK;
    }
    DCLog(0, "\nRegister callback: %d\n", result);
    return result;
}

int Con_SetConnectProfile(const ConnectProfile* profile) {
    if (profile == nullptr) return CON_NULL_ARGUMENT;
    // With a current object, only that one gets the profile. Before any is selected, the loop
    // below gives it to every existing object, so a later selection finds it in place.
    if (g_pConnectObj != nullptr) return g_pConnectObj->_SetConnectProfile(g_pConnectObj, profile);
    int result = CON_NO_OBJECT;
    for (ConnectObj* object : {g_pRasConnectObj, g_pNDISConnectObj}) {
        if (object == nullptr) continue;
        object->_SetConnectProfile(object, profile);
        result = CON_OK;
    }
    return result;
}

int Con_GetConnectProfile(ConnectProfile* profile) {
    if (profile == nullptr) return CON_NULL_ARGUMENT;
    if (g_pConnectObj == nullptr) return CON_NO_OBJECT;
    return g_pConnectObj->_GetConnectProfile(g_pConnectObj, profile);
}

// Starts the current object's connection. A repeated call while connecting or connected is a
// success without effect, and a call during disconnecting is refused.
int Con_Connect(void) {
    ConnectObj* object = g_pConnectObj;
    if (object == nullptr) return CON_NO_OBJECT;
    switch (object->state.load()) {
        case CON_STATE_CONNECTING:
        case CON_STATE_CONNECTED: return CON_OK;
        case CON_STATE_DISCONNECTING: return CON_NO_OBJECT;
        default: break;
    }
    // One connection at a time: the other object's connection still runs.
    sorvik::reapStoppedTimers();
    // The check looks at the running timer and not at the other object's state, because the timer
    // is the resource that two connections cannot share.
    if (sorvik::timerBusyWithOther(object)) return CON_NO_OBJECT;
    return object->_ConnectionConnect(object);
}

// Only a connected object is disconnected. An attempt in progress cannot be cut short here and
// gives CON_NO_OBJECT; in the remaining states there is nothing to end, which counts as success.
int Con_Disconnect(void) {
    ConnectObj* object = g_pConnectObj;
    if (object == nullptr) return CON_NO_OBJECT;
    switch (object->state.load()) {
        case CON_STATE_CONNECTING: return CON_NO_OBJECT;
        case CON_STATE_CONNECTED: return object->_ConnectionDisconnect(object);
        default: return CON_OK;
    }
}

int Con_GetConnectionState(unsigned int* state) {
    // The argument is checked before the object, so a null pointer gives CON_NULL_ARGUMENT even
    // when no object is selected. The getters below keep the same order.
    if (state == nullptr) return CON_NULL_ARGUMENT;
    if (g_pConnectObj == nullptr) return CON_NO_OBJECT;
    return g_pConnectObj->_GetConnectionState(g_pConnectObj, state);
}

int Con_GetConnectionBaseInfo(ConnectionBaseInfo* info) {
    if (info == nullptr) return CON_NULL_ARGUMENT;
    if (g_pConnectObj == nullptr) return CON_NO_OBJECT;
    return g_pConnectObj->_GetConnectionBaseInfo(g_pConnectObj, info);
}

int Con_GetRxTxCount(RxTxCount* count) {
    if (count == nullptr) return CON_NULL_ARGUMENT;
    if (g_pConnectObj == nullptr) return CON_NO_OBJECT;
    // Bytes and duration come from one snapshot, so they belong to the same moment.
    return g_pConnectObj->_GetRxTxCount(g_pConnectObj, count);
}

int Con_GetRxTxRate(RxTxRate* rate) {
    if (rate == nullptr) return CON_NULL_ARGUMENT;
    if (g_pConnectObj == nullptr) return CON_NO_OBJECT;
    // Rates are recomputed once per five ticks, so calls within the same second see the same
    // numbers.
    return g_pConnectObj->_GetRxTxRate(g_pConnectObj, rate);
}

int Con_GetConnectErrorCode(int* errorCode) {
    if (errorCode == nullptr) return CON_NULL_ARGUMENT;
    if (g_pConnectObj == nullptr) return CON_NO_OBJECT;
    return g_pConnectObj->_GetConnectErrorCode(g_pConnectObj, errorCode);
}

}
