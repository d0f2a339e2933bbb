/* The records as a C99 compiler lays them out: the public header compiles
 * as C99 (its own layout checks included) and this file reports the sizes
 * and offsets it sees, for the C++ side to compare. */
#include <stddef.h>

#include "sorvik/sorvik.h"

size_t sorvik_c_layout(int index);

size_t sorvik_c_layout(int index) {
    const size_t layout[] = {
        sizeof(ConnectProfile),
        offsetof(ConnectProfile, pppOptionText),
        offsetof(ConnectProfile, apn),
        offsetof(ConnectProfile, dialNumber),
        offsetof(ConnectProfile, userName),
        offsetof(ConnectProfile, password),
        offsetof(ConnectProfile, reserved),
        offsetof(ConnectProfile, authType),
        sizeof(ConnectionBaseInfo),
        offsetof(ConnectionBaseInfo, ipAddress),
        sizeof(RxTxCount),
        offsetof(RxTxCount, bytesReceived),
        offsetof(RxTxCount, durationMs),
        sizeof(RxTxRate),
        offsetof(RxTxRate, sentPerSecond),
        sizeof(ConnectionFunc),
    };
    return index >= 0 && index < (int)(sizeof layout / sizeof layout[0]) ? layout[index] : 0;
}
