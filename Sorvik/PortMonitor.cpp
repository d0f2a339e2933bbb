/*
 * Follows the modem's serial ports on an event loop's thread and keeps their device paths by role
 * for the C getters. The arrival of an extended AT port opens the AT channel; the removal of a
 * watched AT port clears the names and takes the device down. `monitorMutex` guards the monitor
 * instance, while `namesMutex` guards the names, the count and the watched set. The event handler
 * lets go of `namesMutex` before it calls device_add or clearNames, because both lock it again.
 */
#include "Sorvik/PortMonitor.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "Sorvik/AtChannel.h"
#include "Sorvik/PortSource.h"

namespace sorvik {

// Matching is by prefix, so "atext" must be tested before "at", which it also starts with. An
// empty or unknown name gives None.
PortRole portRoleOf(std::string_view portName) {
    if (portName.starts_with("atext")) return PortRole::AtExt;
    if (portName.starts_with("at")) return PortRole::At;
    if (portName.starts_with("diag")) return PortRole::Diag;
    if (portName.starts_with("modem")) return PortRole::Modem;
    if (portName.starts_with("vousb")) return PortRole::Voice;
    return PortRole::None;
}

namespace {

// The five names (written on the monitor's thread, read on the client's).
std::mutex namesMutex;
char gATBSDName[256];
char gATExtBSDName[256];
char gDiagBSDName[256];
char gModemBSDName[256];
char gVoiceBSDName[256];
// Counts arrivals of AT and extended AT ports. A single removal does not lower it; clearNames sets
// it back to zero.
int gATCount = 0;
std::set<std::string> watched;  // the AT ports whose removal ends the device

struct Monitor {
    // Declared before `source` so that it is destroyed after it: the source's destructor calls
    // stop(), which still uses the loop.
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<PortSource> source;
};
std::mutex monitorMutex;
std::unique_ptr<Monitor> gMyInstance;

void clearNames() {
    std::lock_guard lock(namesMutex);
    for (char* name : {gATBSDName, gATExtBSDName, gDiagBSDName, gModemBSDName, gVoiceBSDName}) {
        std::memset(name, 0, 256);
    }
    gATCount = 0;
    watched.clear();
}

void store(char* name, const std::string& path) { dc_strlcpy(name, path.c_str(), 256); }

void update_serial_bsdname(const PortEvent& event) {
    const PortRole role = portRoleOf(event.portName);
    if (event.kind == PortEvent::Kind::Removed) {
        bool removeDevice = false;
        {
            std::lock_guard lock(namesMutex);
            // A removal is matched by device path, not by port name. After the first watched port
            // goes, the set is emptied, so the removal of the modem's other AT port returns here
            // and the device is taken down once.
            if (!watched.contains(event.devicePath)) return;
            removeDevice = gATCount != 0;
            watched.erase(event.devicePath);
        }
        if (removeDevice) {
            // The names go first, so the getters no longer hand out the old paths while the
            // channel is being closed.
            clearNames();
            device_remove();
            DCLog(0, "\nDevice Remove\n");
        }
        return;
    }
    bool addDevice = false;
    {
        std::lock_guard lock(namesMutex);
        switch (role) {
            case PortRole::AtExt:
                store(gATExtBSDName, event.devicePath);
                addDevice = true;
                break;
            case PortRole::At: store(gATBSDName, event.devicePath); break;
            case PortRole::Diag: store(gDiagBSDName, event.devicePath); break;
            case PortRole::Modem: store(gModemBSDName, event.devicePath); break;
            case PortRole::Voice: store(gVoiceBSDName, event.devicePath); break;
            // A port without a known role leaves before the watched set and the count are touched.
            case PortRole::None: return;
        }
        if (role == PortRole::AtExt || role == PortRole::At) {
            watched.insert(event.devicePath);
            ++gATCount;
        }
    }
    // Runs after the lock's scope has ended: device_add reads the path through copyName, and a
    // std::mutex must not be locked twice by one thread.
    if (addDevice) {
        DCLog(0, "\nFind VexoUSBATExtPort!!\n");
        device_add();
    }
}

// Returns 0 and leaves the buffer alone when the name is not known. strncpy adds no terminator
// when the name fills the buffer, hence the explicit one in the last byte.
int copyName(const char* name, char* buffer, size_t length) {
    std::lock_guard lock(namesMutex);
    if (name[0] == '\0' || buffer == nullptr || length == 0) return 0;
    std::strncpy(buffer, name, length);
    buffer[length - 1] = '\0';
    return 1;
}

}  // namespace

// The returned string is built while the lock is still held, so it cannot mix an old path with a
// new one.
std::string modemPortPath() {
    std::lock_guard lock(namesMutex);
    return gModemBSDName;
}

}  // namespace sorvik

using namespace sorvik;

extern "C" {

int PortMonit_OpenPortMonitor(void) {
    std::lock_guard lock(monitorMutex);
    // A second open keeps the running monitor. A new one is stored only after both its loop and
    // its source have started; otherwise it is destroyed here.
    if (!gMyInstance) {
        auto monitor = std::make_unique<Monitor>();
        monitor->loop = std::make_unique<EventLoop>();
        monitor->source = std::make_unique<PortSource>(chooseHardwareRegistry());
        if (monitor->loop->start() && monitor->source->start(*monitor->loop, update_serial_bsdname)) {
            gMyInstance = std::move(monitor);
        } else {
            std::printf("IONotificationPortCreate failed\n");
        }
    }
    DCLog(0, "\nPortMonit_OpenPortMonitor:success\n");
    return 1;
}

// The monitor is moved out under the lock but stopped after it is released, so the join does not
// hold up other users of `monitorMutex`. The source stops first, while its loop still exists.
int PortMonit_ClosePortMonitor(void) {
    std::unique_ptr<Monitor> monitor;
    {
        std::lock_guard lock(monitorMutex);
        monitor = std::move(gMyInstance);
    }
    if (monitor) {
        monitor->source->stop();
        monitor->loop->quit();
        monitor->loop->join();
    }
    // Done after the join, when the loop's thread can no longer store a name again.
    clearNames();
    return 1;
}

int PortMonit_IsPortMonitorOpened(void) {
    std::lock_guard lock(monitorMutex);
    return gMyInstance ? 1 : 0;
}

int PortMonit_IsPortExists(const char* path) {
    if (path == nullptr) return 0;
    std::lock_guard lock(monitorMutex);
    if (gMyInstance) return gMyInstance->source->exists(path) ? 1 : 0;
    // Without a running monitor a temporary source asks the registry directly. It was never
    // started, so its destructor has nothing to stop.
    return PortSource(chooseHardwareRegistry()).exists(path) ? 1 : 0;
}

int PortMonit_GetAtPortCount(void) {
    std::lock_guard lock(namesMutex);
    return gATCount;
}

int PortMonit_GetAtPort(void*, char* buffer, size_t length) { return copyName(gATBSDName, buffer, length); }
int PortMonit_GetExtAtPort(void*, char* buffer, size_t length) { return copyName(gATExtBSDName, buffer, length); }
int PortMonit_GetDiagPort(void*, char* buffer, size_t length) { return copyName(gDiagBSDName, buffer, length); }
int PortMonit_GetModemName(void*, char* buffer, size_t length) { return copyName(gModemBSDName, buffer, length); }
int PortMonit_GetVoiceComPort(void*, char* buffer, size_t length) { return copyName(gVoiceBSDName, buffer, length); }

// Works on a copy of the path, so `namesMutex` is not held while the port is opened and the
// handshake runs. Returns 0 when the path is unknown or the port does not open, otherwise the
// result of the platform request.
int device_add(void) {
    char path[256];
    if (!copyName(gATExtBSDName, path, sizeof path)) return 0;
    if (!open_dc_at_port(path)) return 0;
    handshake_with_device();
    return send_at_zplatform_read();
}

void device_remove(void) {
    close_dc_at_port();
    // -1 is the value that checkDCPlatform treats as not yet known.
    setDevicePlatform(-1);
    set_ndis_init_state();
}

int checkDCPlatform(void) {
    if (!PortMonit_IsPortMonitorOpened()) return -1;
    // The platform is read up to five times, with a sleep after each failed read, the fifth
    // included. The caller's thread is blocked meanwhile.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int platform = get_device_platform();
        if (platform != -1) return platform;
        DCLog(0, "\nInit... \n");
        libraryClock().sleepFor(Duration(500));
    }
    return -1;
}

}
