/* The NDIS dialling library's C interface: the seven entry points that the
 * application binds by name after loading "libndis.so" from its private libraries,
 * and the dial parameter record it hands to NdisConnect. The library is our
 * Linux stand-in for the modem maker's: it runs the data call on the
 * modem's control port with the family's command and puts the address the
 * modem hands out on the modem's network interface. */
#ifndef PULTARO_NDIS_INTERFACE_H
#define PULTARO_NDIS_INTERFACE_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define NDIS_TEXT_FIELD 128

/* Every text is ASCII, ended by a zero byte. Filled with zeros first. */
typedef struct tagNDISDIALPARAMS {
    char primaryDNS[NDIS_TEXT_FIELD];   /* empty: the network's */
    char secondaryDNS[NDIS_TEXT_FIELD]; /* empty: the network's */
    char reserved1[NDIS_TEXT_FIELD];
    char reserved2[NDIS_TEXT_FIELD];
    char apn[NDIS_TEXT_FIELD];
    char reserved3[NDIS_TEXT_FIELD];
    char user[NDIS_TEXT_FIELD];
    char password[NDIS_TEXT_FIELD]; /* in clear */
    int32_t mode;                   /* 2: IPv4 */
} tagNDISDIALPARAMS;

/* Connection states of NdisGetConnState. */
enum { NDIS_STATE_DISCONNECTED = 0, NDIS_STATE_CONNECTED = 1, NDIS_STATE_CONNECTING = 2 };

/* Called with the new state when a state read finds it changed. */
typedef void (*NdisConnStatusCallback)(int32_t state);

typedef void (*NdisRegisterConnStatusCallbackExFn)(NdisConnStatusCallback callback);
typedef void (*NdisUnRegisterCallbackExFn)(void);
typedef bool (*NdisOpenFn)(void);
typedef bool (*NdisConnectFn)(const tagNDISDIALPARAMS* params);
typedef int32_t (*NdisGetConnStateFn)(void);
typedef void (*NdisDisconnectFn)(void);
typedef bool (*NdisCloseFn)(void);

#ifdef __cplusplus
}
static_assert(sizeof(tagNDISDIALPARAMS) == 1028, "the record is 1,028 bytes");
static_assert(offsetof(tagNDISDIALPARAMS, apn) == 512 && offsetof(tagNDISDIALPARAMS, user) == 768 &&
                  offsetof(tagNDISDIALPARAMS, password) == 896 && offsetof(tagNDISDIALPARAMS, mode) == 1024,
              "field offsets");
#endif

#endif
