// Connection type 0 (system PPP): the network service on the modem's PPP
// port started as the system starts it, here the helper's PPP daemon for
// that service (HelperPppLink.h), followed on every tick.

#include <cerrno>
#include <memory>
#include <string>

#include "Sorvik/ConnectionTypes.h"
#include "Sorvik/HelperPppLink.h"
#include "Sorvik/PortMonitor.h"
#include "Sorvik/ServiceLookup.h"
#include "Sorvik/TrafficCounter.h"

namespace sorvik {

namespace {
std::function<std::unique_ptr<HelperPppLink>()> linkFactory;
}

// Tests give the type a link over a helper of their own (null: the
// installed helper).
void setSystemPppLinkFactoryForTesting(std::function<std::unique_ptr<HelperPppLink>()> factory) {
    linkFactory = std::move(factory);
}

}  // namespace sorvik

namespace {

struct SystemPppData {
    std::string serviceID;
    std::unique_ptr<sorvik::HelperPppLink> link;
    sorvik::TrafficCounter sent;
    sorvik::TrafficCounter received;
};

SystemPppData* systemPppDataOf(ConnectObj* object) { return static_cast<SystemPppData*>(object->privateData); }

void SystemPppConnectReleaseObj(SystemPppData* data) {
    data->link.reset();
    data->serviceID.clear();
}

// The link's status as the connection's status callback would give it.
void SysConnectCallback(ConnectObj* object, sorvik::PppLinkStatus status) {
    switch (status) {
        case sorvik::PppLinkStatus::Idle:
            object->state = CON_STATE_IDLE;
            ConnectTimerReset(object);
            ConnectTimerStop(object);
            break;
        case sorvik::PppLinkStatus::Connecting: object->state = CON_STATE_CONNECTING; break;
        case sorvik::PppLinkStatus::Connected: object->state = CON_STATE_CONNECTED; break;
        case sorvik::PppLinkStatus::Disconnecting: object->state = CON_STATE_DISCONNECTING; break;
    }
}

void SystemPppConnectCallback(ConnectObj* object) {
    SystemPppData* data = systemPppDataOf(object);
    const sorvik::PppLinkReading reading = data->link ? data->link->read() : sorvik::PppLinkReading{};
    // A disconnect in progress stays so until the daemon has gone.
    if (!(object->state == CON_STATE_DISCONNECTING && reading.status != sorvik::PppLinkStatus::Idle))
        SysConnectCallback(object, reading.status);
    if (object->state == CON_STATE_CONNECTED) {
        sorvik::setTraffic(object, data->sent.update64(reading.bytesOut), data->received.update64(reading.bytesIn));
        ConnectTimerOneSecondLapse(object);
    } else if (object->state == CON_STATE_DISCONNECTING) {
        ConnectTimerReset(object);
    }
    sorvik::reportState(object);
}

}  // namespace

extern "C" {

int sys_ppp_init_self(ConnectObj* object) {
    object->privateData = new SystemPppData();
    return 1;
}

int sys_ppp_uninit_self(ConnectObj* object) {
    delete systemPppDataOf(object);
    object->privateData = nullptr;
    return 1;
}

int sys_ppp_connect_self(ConnectObj* object) {
    if (object->state != CON_STATE_IDLE) return 0;
    SystemPppData* data = systemPppDataOf(object);
    SystemPppConnectReleaseObj(data);
    char modem[256] = {};
    char serviceID[256] = {};
    if (!PortMonit_GetModemName(nullptr, modem, sizeof modem)) {
        object->lastError = ENODEV;
        return 0;
    }
    if (!MacTool_GetServiceIDByBSDPathExt(modem, serviceID, sizeof serviceID)) {
        object->lastError = ENOENT;
        return 0;
    }
    data->serviceID = serviceID;
    data->link = sorvik::linkFactory ? sorvik::linkFactory() : std::make_unique<sorvik::HelperPppLink>();
    ConnectTimerReset(object);
    data->sent.start(0);
    data->received.start(0);
    if (const int error = data->link->start(data->serviceID); error != 0) {
        SystemPppConnectReleaseObj(data);
        object->lastError = error;
        return 0;
    }
    object->state = CON_STATE_CONNECTING;
    if (const int error = ConnectTimerRun(object, SystemPppConnectCallback); error != 0) {
        data->link->stop();
        object->state = CON_STATE_IDLE;
        object->lastError = error;
        return 0;
    }
    object->lastError = 0;
    return 1;
}

// Stops a connected link: 1 when the daemon was ended.
int sys_ppp_disconnect_self(ConnectObj* object) {
    SystemPppData* data = systemPppDataOf(object);
    if (object->state != CON_STATE_CONNECTED || !data->link) return 0;
    object->state = CON_STATE_DISCONNECTING;
    return data->link->stop() == 0 ? 1 : 0;
}

}
