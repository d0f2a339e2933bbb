/*
 * Routes init, uninit, connect and disconnect to the functions of an object's connection type.
 * Each dispatcher checks the object and the index first and answers 0 without calling anything
 * when either is invalid.
 */
#include "Sorvik/ConnectionTypes.h"

extern "C" {

// The row is the object's type value, so rows and type constants must keep the same order.
const ConnectionFunc g_ConnectionFunc[4] = {
    {sys_ppp_init_self, sys_ppp_uninit_self, sys_ppp_connect_self, sys_ppp_disconnect_self},
    {ras_init_self, ras_uninit_self, ras_connect_self, ras_disconnect_self},
    {ndis_qmi_init_self, ndis_qmi_uninit_self, ndis_qmi_connect_self, ndis_qmi_disconnect_self},
    {ndis_lumira_init_self, ndis_lumira_uninit_self, ndis_lumira_connect_self, ndis_lumira_disconnect_self},
};

int ConnectionFunction_CheckValid(ConnectObj* object, int index) {
    return object != nullptr && index >= 0 && index < 4 ? 1 : 0;
}

// A result of 1 means that the init function was called; its own return value is not passed on.
int ConnectionFunction_Init(ConnectObj* object, int index) {
    if (!ConnectionFunction_CheckValid(object, index)) return 0;
    g_ConnectionFunc[index].init(object);
    return 1;
}

int ConnectionFunction_Uninit(ConnectObj* object, int index) {
    if (!ConnectionFunction_CheckValid(object, index)) return 0;
    g_ConnectionFunc[index].uninit(object);
    return 1;
}

unsigned char ConnectionFunction_Connect(ConnectObj* object, int index) {
    if (!ConnectionFunction_CheckValid(object, index)) return 0;
    // Here the type's own answer is returned, narrowed to its low eight bits.
    return static_cast<unsigned char>(g_ConnectionFunc[index].connect(object));
}

unsigned char ConnectionFunction_Disconnect(ConnectObj* object, int index) {
    if (!ConnectionFunction_CheckValid(object, index)) return 0;
    return static_cast<unsigned char>(g_ConnectionFunc[index].disconnect(object));
}

}
