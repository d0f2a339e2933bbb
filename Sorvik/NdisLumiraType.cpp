// Connection type 3: the NDIS data call with the chip maker's AT commands
// (AT%IPDPCFG, AT%IPDPACT) on the library's AT channel; the call's state
// from the "%IPDPACT:" answers, the counters from the modem's interface.

#include <cerrno>
#include <cstring>
#include <string>

#include "Sorvik/AtChannel.h"
#include "Sorvik/AtCommands.h"
#include "Sorvik/ConnectionTypes.h"
#include "Sorvik/PortMonitor.h"
#include "Sorvik/TrafficCounter.h"

namespace {

// Lives in the object's privateData from init to uninit; the connect call and the timer callback
// both use it.
struct LumiraData {
    std::string interfaceName;
    char interfaceText[128] = {};
    sorvik::TrafficCounter sent;
    sorvik::TrafficCounter received;
};

LumiraData* lumiraDataOf(ConnectObj* object) { return static_cast<LumiraData*>(object->privateData); }

bool readInterface(const LumiraData* data, InterfaceStatistics& statistics) {
    return getInterfaceStatics(data->interfaceText, &statistics) == 0;
}

// Every end of a call seen by the timer callback comes through here, so the timer stops itself
// once the call is over.
void toIdle(ConnectObj* object) {
    object->state = CON_STATE_IDLE;
    ConnectTimerReset(object);
    ConnectTimerStop(object);
}

// The timer's callback: turns the modem's last known call state into the object's state, then
// updates traffic and address and reports.
void ndis_lumira_callback(ConnectObj* object) {
    LumiraData* data = lumiraDataOf(object);
    // Without a port the modem can send no further state, so the call counts as ended whatever was
    // last heard.
    if (PortMonit_GetAtPortCount() == 0 || !dc_at_port_is_open()) {
        toIdle(object);
    } else {
        switch (get_ndis_connect_state()) {
            case 1: object->state = CON_STATE_CONNECTED; break;
            case 2: object->state = CON_STATE_CONNECTING; break;
            case 0:
            case 3: toIdle(object); break;
            default: break;  // not known yet
        }
    }
    // Tested after the state was updated, so the tick that first sees the connection already reads
    // the counters.
    if (object->state == CON_STATE_CONNECTED) {
        InterfaceStatistics statistics{};
        if (readInterface(data, statistics)) {
            sorvik::setTraffic(object, data->sent.update64(statistics.bytesSent),
                               data->received.update64(statistics.bytesReceived));
        }
        // Looked up on each tick until an address is found, since the interface may get one only
        // after the call is up.
        if (!sorvik::hasAddressText(object)) {
            char address[72];
            if (MacTool_GetIPAddress(data->interfaceText, address, sizeof address)) sorvik::setAddressText(object, address);
        }
        ConnectTimerOneSecondLapse(object);
    }
    sorvik::reportState(object);
}

}  // namespace

extern "C" {

int ndis_lumira_init_self(ConnectObj* object) {
    auto* data = new LumiraData();
    // The interface name is looked up once here; later statistics and address queries use this
    // copy.
    MacTool_GetInterfaceName(data->interfaceText, sizeof data->interfaceText);
    data->interfaceName = data->interfaceText;
    object->privateData = data;
    return 1;
}

int ndis_lumira_uninit_self(ConnectObj* object) {
    close_dc_at_port();
    // The callback reads this data without a null check, so no tick may run from here on.
    delete lumiraDataOf(object);
    object->privateData = nullptr;
    return 1;
}

int ndis_lumira_connect_self(ConnectObj* object) {
    if (object->state != CON_STATE_IDLE) return 0;
    LumiraData* data = lumiraDataOf(object);
    DCLog(0, "\nStart Lumira NDIS connection!\n");
    set_ndis_init_state();
    // Starts at zero because the result of the read below is not checked.
    InterfaceStatistics base{};
    readInterface(data, base);
    // The interface's counters run on from earlier traffic, so both directions take their current
    // values as the starting point of this call.
    data->sent.start(base.bytesSent);
    data->received.start(base.bytesReceived);
    sorvik::setAddressText(object, "");
    ConnectTimerReset(object);
    const ConnectProfile& profile = object->profile;
    const std::string apn = sorvik::fieldText(profile.apn);
    const std::string user = sorvik::fieldText(profile.userName);
    const std::string password = sorvik::fieldText(profile.password);
    // Values that would break out of their quotes never reach the modem.
    if (!sorvik::at::safeValue(apn) || !sorvik::at::safeValue(user) || !sorvik::at::safeValue(password)) {
        // The state is still idle here, so connect can be called again with corrected values.
        object->lastError = EINVAL;
        return 0;
    }
    send_at_cgdcont(apn.c_str());
    // The order matters: the call is activated only after its authentication settings were
    // accepted, as || stops at the first failure.
    if (!send_at_ipdpcfg(profile.authType, user.c_str(), password.c_str()) || !send_at_ipdpact(1)) {
        object->lastError = EIO;
        return 0;
    }
    // Set before the timer starts, so that the callback's first tick finds a call in progress and
    // a second connect is refused.
    object->state = CON_STATE_CONNECTING;
    if (const int started = ConnectTimerRun(object, ndis_lumira_callback); started != 0) {
        object->state = CON_STATE_IDLE;
        object->lastError = started;
        return 0;
    }
    object->lastError = 0;
    return 1;
}

int ndis_lumira_disconnect_self(ConnectObj* object) {
    // A call that is still connecting is refused too; only an established one can be ended here.
    if (object->state != CON_STATE_CONNECTED) return 0;
    object->state = CON_STATE_DISCONNECTING;
    // The result tells only whether the command went through. The object becomes idle later, when
    // the callback reads state 0 or 3 or finds the port gone.
    const int sent = send_at_ipdpact(0);
    DCLog(0, "\n Lumira NDIS disconnect!\n");
    return sent;
}

}
