/* sorvik-dial: drives one connection through the dial library and prints
 * its state changes and counters.
 *
 *   sorvik-dial [--type ras|ndis] [--apn APN] [--number NUMBER]
 *               [--user USER] [--auth N] [--seconds N]
 *
 * The password comes from $SORVIK_PASSWORD (never from the command line,
 * where every user could read it). Connects, stays connected for --seconds
 * (10 by default) printing the counters once a second, disconnects, and
 * exits 0 when the connection was made and ended. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "sorvik/sorvik.h"

static volatile int lastState = -1;

static const char* stateName(int state) {
    switch (state) {
        case CON_STATE_IDLE: return "idle";
        case CON_STATE_CONNECTING: return "connecting";
        case CON_STATE_CONNECTED: return "connected";
        case CON_STATE_DISCONNECTING: return "disconnecting";
        default: return "unknown";
    }
}

/* Called on every tick on the library's timer thread: print changes only. */
static void onState(int state, void* object) {
    (void)object;
    if (state != lastState) {
        lastState = state;
        printf("state: %s\n", stateName(state));
        fflush(stdout);
    }
}

static void pause200ms(void) {
    struct timespec delay = {0, 200000000L};
    nanosleep(&delay, NULL);
}

static unsigned int currentState(void) {
    unsigned int state = CON_STATE_IDLE;
    Con_GetConnectionState(&state);
    return state;
}

/* Waits up to `ticks` x 0.2 s for the state; 1 when it came. */
static int waitFor(unsigned int wanted, int ticks) {
    int i;
    for (i = 0; i < ticks; ++i) {
        if (currentState() == wanted) return 1;
        pause200ms();
    }
    return currentState() == wanted;
}

static void copyText(char* field, size_t size, const char* text) {
    if (text == NULL) return;
    strncpy(field, text, size - 1);
    field[size - 1] = '\0';
}

static void printCounters(void) {
    RxTxCount count;
    RxTxRate rate;
    ConnectionBaseInfo info;
    if (Con_GetRxTxCount(&count) != CON_OK || Con_GetRxTxRate(&rate) != CON_OK) return;
    memset(&info, 0, sizeof info);
    Con_GetConnectionBaseInfo(&info);
    printf("counters: sent %llu received %llu duration %llu ms rate in %llu B/s out %llu B/s%s%s\n",
           (unsigned long long)count.bytesSent, (unsigned long long)count.bytesReceived,
           (unsigned long long)count.durationMs, (unsigned long long)rate.receivedPerSecond,
           (unsigned long long)rate.sentPerSecond, info.ipAddress[0] ? " address " : "", info.ipAddress);
    fflush(stdout);
}

int main(int argc, char** argv) {
    ConnectProfile profile;
    const char* type = "ras";
    int seconds = 10;
    int i;
    int flags;
    int result = 1;

    memset(&profile, 0, sizeof profile);
    copyText(profile.dialNumber, sizeof profile.dialNumber, "*99#");
    for (i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--type") == 0) type = argv[i + 1];
        else if (strcmp(argv[i], "--apn") == 0) copyText(profile.apn, sizeof profile.apn, argv[i + 1]);
        else if (strcmp(argv[i], "--number") == 0) copyText(profile.dialNumber, sizeof profile.dialNumber, argv[i + 1]);
        else if (strcmp(argv[i], "--user") == 0) copyText(profile.userName, sizeof profile.userName, argv[i + 1]);
        else if (strcmp(argv[i], "--auth") == 0) profile.authType = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--seconds") == 0) seconds = atoi(argv[i + 1]);
        else {
            fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (i < argc) {
        fprintf(stderr, "usage: sorvik-dial [--type ras|ndis] [--apn APN] [--number N] [--user U] "
                        "[--auth N] [--seconds N]\n");
        return 2;
    }
    copyText(profile.password, sizeof profile.password, getenv("SORVIK_PASSWORD"));

    flags = strcmp(type, "ndis") == 0 ? CON_NDIS_OBJECT : CON_RAS_OBJECT;
    PortMonit_OpenPortMonitor();
    /* The ports arrive on the monitor's thread: give the modem a moment to
     * answer on its AT channel and, for PPP, to show its PPP port. */
    for (i = 0; i < 50; ++i) {
        char name[256];
        if (get_device_platform() != -1 &&
            (flags == CON_NDIS_OBJECT || PortMonit_GetModemName(NULL, name, sizeof name)))
            break;
        pause200ms();
    }
    if (Con_Init(flags) != CON_OK || Con_SetCurrentConnectType(flags) != CON_OK) {
        fprintf(stderr, "no connect object (is the modem there?)\n");
        goto done;
    }
    Con_RegConnectionStateCallback(onState);
    Con_SetConnectProfile(&profile);
    if (Con_Connect() != CON_OK) {
        int error = 0;
        Con_GetConnectErrorCode(&error);
        fprintf(stderr, "connect failed: %d\n", error);
        goto done;
    }
    if (!waitFor(CON_STATE_CONNECTED, 300)) {
        fprintf(stderr, "not connected\n");
        goto done;
    }
    for (i = 0; i < seconds * 5 && currentState() == CON_STATE_CONNECTED; ++i) {
        pause200ms();
        if (i % 5 == 4) printCounters();
    }
    if (Con_Disconnect() == CON_OK && waitFor(CON_STATE_IDLE, 100)) result = 0;
    if (lastState != CON_STATE_IDLE) onState((int)currentState(), NULL);

done:
    Con_Uninit(CON_RAS_OBJECT | CON_NDIS_OBJECT);
    PortMonit_ClosePortMonitor();
    return result;
}
