/*
 * Declares the functions that the dispatch table is filled with: each type supplies init, uninit,
 * connect and disconnect, all of one signature so that they fit the same table columns.
 */
#pragma once
// The four connection types of g_ConnectionFunc.

#include "Sorvik/ConnectObject.h"

extern "C" {
SORVIK_EXPORT int sys_ppp_init_self(ConnectObj* object);
SORVIK_EXPORT int sys_ppp_uninit_self(ConnectObj* object);
// For connect and disconnect the caller treats 1 as success and other answers as failure; the
// results of init and uninit are dropped.
SORVIK_EXPORT int sys_ppp_connect_self(ConnectObj* object);
SORVIK_EXPORT int sys_ppp_disconnect_self(ConnectObj* object);
SORVIK_EXPORT int ras_init_self(ConnectObj* object);
SORVIK_EXPORT int ras_uninit_self(ConnectObj* object);
SORVIK_EXPORT int ras_connect_self(ConnectObj* object);
SORVIK_EXPORT int ras_disconnect_self(ConnectObj* object);
SORVIK_EXPORT int ndis_qmi_init_self(ConnectObj* object);
SORVIK_EXPORT int ndis_qmi_uninit_self(ConnectObj* object);
SORVIK_EXPORT int ndis_qmi_connect_self(ConnectObj* object);
SORVIK_EXPORT int ndis_qmi_disconnect_self(ConnectObj* object);
SORVIK_EXPORT int ndis_lumira_init_self(ConnectObj* object);
SORVIK_EXPORT int ndis_lumira_uninit_self(ConnectObj* object);
SORVIK_EXPORT int ndis_lumira_connect_self(ConnectObj* object);
SORVIK_EXPORT int ndis_lumira_disconnect_self(ConnectObj* object);
}
