#pragma once
// The NDIS dialling library's entry points, bound by name once it is loaded.

#include "platform/ndis/NdisInterface.h"

struct NdisEntryPoints {
    NdisRegisterConnStatusCallbackExFn registerCallback = nullptr;
    NdisUnRegisterCallbackExFn unregisterCallback = nullptr;
    NdisOpenFn open = nullptr;
    NdisConnectFn connect = nullptr;
    NdisGetConnStateFn getConnState = nullptr;
    NdisDisconnectFn disconnect = nullptr;
    NdisCloseFn close = nullptr;
};
