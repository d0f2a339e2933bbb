/* The dial library's C interface: connect objects for one maker's datacards,
 * dialled over PPP (the RAS and system-PPP types) or as an NDIS data call
 * (the chip maker's AT commands, or the QMI driver), with their state,
 * counters and rates. Records are copied by value in and out; their layouts
 * are fixed byte for byte. Plain C99. */
#ifndef SORVIK_SORVIK_H
#define SORVIK_SORVIK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SORVIK_EXPORT __attribute__((visibility("default")))

/* Results of the Con_ family. */
#define CON_OK 0
#define CON_NO_OBJECT 1 /* no such object, or the action was refused */
#define CON_NULL_ARGUMENT 4

/* Flags of Con_Init and Con_Uninit. */
#define CON_RAS_OBJECT 1
#define CON_NDIS_OBJECT 2

/* Connection states. */
#define CON_STATE_IDLE 0
#define CON_STATE_CONNECTING 1
#define CON_STATE_CONNECTED 2
#define CON_STATE_DISCONNECTING 3

/* Connection types: indexes into g_ConnectionFunc. */
#define CON_TYPE_SYSTEM_PPP 0
#define CON_TYPE_RAS 1
#define CON_TYPE_NDIS_QMI 2
#define CON_TYPE_NDIS_AT 3

/* The connection profile (1,068 bytes); texts are NUL-terminated. */
typedef struct ConnectProfile {
    char clientText[256];   /* not read by the library */
    char pppOptionText[256]; /* sent by the RAS type as PPP option 3 */
    char apn[128];
    char dialNumber[128];   /* sent by the RAS type as PPP option 5 */
    char userName[128];
    char password[128];
    unsigned char reserved[40]; /* not read by the library */
    int32_t authType;
} ConnectProfile;

/* Base information (96 bytes): the interface's IPv4 address text from byte
 * 24 on, once an NDIS type has learnt it; zero otherwise. */
typedef struct ConnectionBaseInfo {
    unsigned char reserved[24];
    char ipAddress[72];
} ConnectionBaseInfo;

/* Counters (24 bytes): sent before received. */
typedef struct RxTxCount {
    uint64_t bytesSent;
    uint64_t bytesReceived;
    uint64_t durationMs;
} RxTxCount;

/* Rates over the last second (16 bytes): received before sent. */
typedef struct RxTxRate {
    uint64_t receivedPerSecond;
    uint64_t sentPerSecond;
} RxTxRate;

/* Compile-time checks of the layouts, in C99 as in C++. */
#define SORVIK_LAYOUT_CHECK(name, condition) typedef char sorvik_layout_##name[(condition) ? 1 : -1]
SORVIK_LAYOUT_CHECK(profile_size, sizeof(ConnectProfile) == 1068);
SORVIK_LAYOUT_CHECK(profile_apn, offsetof(ConnectProfile, apn) == 512);
SORVIK_LAYOUT_CHECK(profile_auth, offsetof(ConnectProfile, authType) == 1064);
SORVIK_LAYOUT_CHECK(base_info_size, sizeof(ConnectionBaseInfo) == 96);
SORVIK_LAYOUT_CHECK(base_info_address, offsetof(ConnectionBaseInfo, ipAddress) == 24);
SORVIK_LAYOUT_CHECK(count_size, sizeof(RxTxCount) == 24);
SORVIK_LAYOUT_CHECK(rate_size, sizeof(RxTxRate) == 16);

typedef struct ConnectObj ConnectObj;

/* Called on the connection timer's thread on every tick with the state and
 * the connect object. */
typedef void (*ConnectionStateCallback)(int state, void* connectObject);

/* One connection type: init and uninit answer 1 on success; connect and
 * disconnect answer 1 on success and 0 on failure. */
typedef struct ConnectionFunc {
    int (*init)(ConnectObj* object);
    int (*uninit)(ConnectObj* object);
    int (*connect)(ConnectObj* object);
    int (*disconnect)(ConnectObj* object);
} ConnectionFunc;

SORVIK_EXPORT extern const ConnectionFunc g_ConnectionFunc[4];

/* The client interface. */
SORVIK_EXPORT int Con_Init(int flags);
SORVIK_EXPORT int Con_Uninit(int flags);
SORVIK_EXPORT int Con_SetCurrentConnectType(int type);
SORVIK_EXPORT int Con_GetCurrentConnectType(int* type);
SORVIK_EXPORT ConnectObj* Con_SetDefaultConnectObj(void);
SORVIK_EXPORT int Con_RegConnectionStateCallback(ConnectionStateCallback callback);
SORVIK_EXPORT int Con_SetConnectProfile(const ConnectProfile* profile);
SORVIK_EXPORT int Con_GetConnectProfile(ConnectProfile* profile);
SORVIK_EXPORT int Con_Connect(void);
SORVIK_EXPORT int Con_Disconnect(void);
SORVIK_EXPORT int Con_GetConnectionState(unsigned int* state);
SORVIK_EXPORT int Con_GetConnectionBaseInfo(ConnectionBaseInfo* info);
SORVIK_EXPORT int Con_GetRxTxCount(RxTxCount* count);
SORVIK_EXPORT int Con_GetRxTxRate(RxTxRate* rate);
/* The current object's last connect error: 0 when its last attempt did not
 * fail, else the failing step's status (an errno value or the controller's
 * result). */
SORVIK_EXPORT int Con_GetConnectErrorCode(int* errorCode);

/* Connection types, through g_ConnectionFunc. */
SORVIK_EXPORT int ConnectionFunction_CheckValid(ConnectObj* object, int index);
SORVIK_EXPORT int ConnectionFunction_Init(ConnectObj* object, int index);
SORVIK_EXPORT int ConnectionFunction_Uninit(ConnectObj* object, int index);
SORVIK_EXPORT unsigned char ConnectionFunction_Connect(ConnectObj* object, int index);
SORVIK_EXPORT unsigned char ConnectionFunction_Disconnect(ConnectObj* object, int index);

/* The connection timer (0.2 s ticks on a thread of its own). */
typedef void (*ConnectTimerCallback)(ConnectObj* object);
SORVIK_EXPORT int ConnectTimerRun(ConnectObj* object, ConnectTimerCallback callback);
SORVIK_EXPORT void ConnectTimerStop(ConnectObj* object);
SORVIK_EXPORT void ConnectTimerOneSecondLapse(ConnectObj* object);
SORVIK_EXPORT void ConnectTimerReset(ConnectObj* object);

/* The port monitor: finds the modem's ports and opens its AT channel. */
SORVIK_EXPORT int PortMonit_OpenPortMonitor(void);
SORVIK_EXPORT int PortMonit_ClosePortMonitor(void);
SORVIK_EXPORT int PortMonit_IsPortMonitorOpened(void);
SORVIK_EXPORT int PortMonit_IsPortExists(const char* path);
SORVIK_EXPORT int PortMonit_GetAtPortCount(void);
SORVIK_EXPORT int PortMonit_GetAtPort(void* unused, char* buffer, size_t length);
SORVIK_EXPORT int PortMonit_GetExtAtPort(void* unused, char* buffer, size_t length);
SORVIK_EXPORT int PortMonit_GetDiagPort(void* unused, char* buffer, size_t length);
SORVIK_EXPORT int PortMonit_GetModemName(void* unused, char* buffer, size_t length);
SORVIK_EXPORT int PortMonit_GetVoiceComPort(void* unused, char* buffer, size_t length);

/* The AT channel's blocking readers and state. */
SORVIK_EXPORT int check_at_res(void);
SORVIK_EXPORT int check_at_zplatform_res(void);
SORVIK_EXPORT int check_at_ipdpact_res(void);
SORVIK_EXPORT int get_device_platform(void);
SORVIK_EXPORT int get_ndis_connect_state(void);
SORVIK_EXPORT int checkDCPlatform(void);

/* The QMI link's registration, for clients that end it themselves. */
SORVIK_EXPORT void NDISQMIUnregister(void);

/* Helpers. */
SORVIK_EXPORT int IPToChar(uint32_t address, char* buffer);
SORVIK_EXPORT int CharToIP(const char* text, uint32_t* address);
SORVIK_EXPORT int VXCFG_ReadString(const char* section, const char* key, char* value, int size, const char* file);
SORVIK_EXPORT int VXCFG_ReadInt(const char* section, const char* key, int defaultValue, const char* file);
SORVIK_EXPORT int VXCFG_ReadSectionNames(char* buffer, int count, const char* file);
SORVIK_EXPORT int VXCFG_WriteString(const char* section, const char* key, const char* value, const char* file);
SORVIK_EXPORT int IsKLogOpen(void);
SORVIK_EXPORT void SetKLogOpen(int flag);

#ifdef __cplusplus
}
#endif

#endif
