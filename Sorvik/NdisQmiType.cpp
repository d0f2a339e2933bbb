// Connection type 2: the NDIS data call through the maker's QMI network
// driver (QmiLink.h). The call is made on a thread of its own (the driver
// may take up to 30 s); the ticks follow the interface's counters.

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Sorvik/ConnectionTypes.h"
#include "Sorvik/QmiCalls.h"
#include "Sorvik/QmiLink.h"
#include "Sorvik/TrafficCounter.h"

namespace {

constexpr uint32_t kConnectMask = 128;
constexpr uint32_t kConnectTimeoutMs = 30000;
constexpr uint32_t kEventMask = 48;

// The registration: the attached device and what was read from it.
std::mutex registrationMutex;
// Shared by all connections of this type and guarded by registrationMutex. Threads hold their own
// shared_ptr, so a reset here does not free a device in the middle of a call.
std::shared_ptr<sorvik::QmiDevice> qmiInfo;

// Both threads must be joined before this is deleted, as destroying a joinable std::thread ends
// the program.
struct QmiData {
    std::string interfaceName;
    char interfaceText[128] = {};
    std::thread connectThread;
    std::thread disconnectThread;
    sorvik::TrafficCounter sent;
    sorvik::TrafficCounter received;
};

QmiData* qmiDataOf(ConnectObj* object) { return static_cast<QmiData*>(object->privateData); }

// The registered device while the driver still has it attached; a device
// the driver let go is forgotten (its detach).
std::shared_ptr<sorvik::QmiDevice> attachedDevice() {
    std::lock_guard lock(registrationMutex);
    // Compares the pointers, so a different device object in the driver also drops the
    // registration; the next NDISQMIRegister then starts afresh.
    if (qmiInfo && sorvik::qmiDriver()->attachedDevice() != qmiInfo) qmiInfo.reset();
    return qmiInfo;
}

// Registers once: the attached device opened, its versions read, events
// asked for, and its interface's name learnt.
void NDISQMIRegister(QmiData* data) {
    std::lock_guard lock(registrationMutex);
    if (!qmiInfo) {
        std::shared_ptr<sorvik::QmiDevice> device = sorvik::qmiDriver()->attachedDevice();
        if (!device) return;
        unsigned char versions[40];
        // Either failure leaves qmiInfo empty, so a later call tries the whole registration again.
        if (qmi_get_svc_versions(device.get(), versions) != 0 ||
            qmi_event_register(device.get(), kEventMask, nullptr) != 0)
            return;
        qmiInfo = device;
    }
    // Done on every call, also when the device was registered earlier, because each connection
    // keeps its own copy of the name.
    if (data != nullptr && qmi_get_network_interface_name(qmiInfo.get(), data->interfaceText,
                                                          sizeof data->interfaceText) == 0)
        data->interfaceName = data->interfaceText;
}

// Runs on connectThread and blocks until the driver answers or the timeout passes. The device
// comes by value, which keeps it alive even if the registration is dropped meanwhile.
void NDISQMIConnectThread(ConnectObj* object, std::shared_ptr<sorvik::QmiDevice> device) {
    const ConnectProfile& profile = object->profile;
    unsigned char parameters[24] = {};
    // The driver's value is one above the profile's: authType 0 is sent as 1, and 2 as 3. The
    // other bytes stay zero.
    parameters[22] = static_cast<unsigned char>(profile.authType + 1);
    uint16_t result = 0;
    const std::string apn = sorvik::fieldText(profile.apn);
    const std::string user = sorvik::fieldText(profile.userName);
    const std::string password = sorvik::fieldText(profile.password);
    const int error = qmi_connect(device.get(), kConnectMask, parameters, apn.c_str(), user.c_str(),
                                  password.c_str(), kConnectTimeoutMs, &result);
    // Stored before the state, so that code which sees the state change finds the matching error.
    object->lastError = error;
    // A failure does not go straight to idle. The next tick turns DISCONNECTING into IDLE and
    // reports it, and the tick after that resets and stops the timer.
    object->state = error == 0 ? CON_STATE_CONNECTED : CON_STATE_DISCONNECTING;
}

void NDISQMICallBack(ConnectObj* object) {
    QmiData* data = qmiDataOf(object);
    // Losing the device overrides any state, and the switch then takes the idle branch in this
    // same tick and stops the timer.
    if (!attachedDevice()) object->state = CON_STATE_IDLE;
    switch (object->state.load()) {
        case CON_STATE_CONNECTED: {
            InterfaceStatistics statistics{};
            if (getInterfaceStatics(data->interfaceText, &statistics) == 0) {
                sorvik::setTraffic(object, data->sent.update64(statistics.bytesSent),
                                   data->received.update64(statistics.bytesReceived));
            }
            if (!sorvik::hasAddressText(object)) {
                char address[72];
                if (MacTool_GetIPAddress(data->interfaceText, address, sizeof address))
                    sorvik::setAddressText(object, address);
            }
            ConnectTimerOneSecondLapse(object);
            break;
        }
        case CON_STATE_DISCONNECTING: object->state = CON_STATE_IDLE; break;
        case CON_STATE_IDLE:
            ConnectTimerReset(object);
            ConnectTimerStop(object);
            break;
        default: break;
    }
    sorvik::reportState(object);
}

// Needed before either thread is assigned again, since assigning to a joinable std::thread ends
// the program. It can block for as long as a pending qmi_connect takes.
void joinConnectThread(QmiData* data) {
    if (data->connectThread.joinable()) data->connectThread.join();
    if (data->disconnectThread.joinable()) data->disconnectThread.join();
}

}  // namespace

extern "C" {

void NDISQMIUnregister(void) {
    std::lock_guard lock(registrationMutex);
    if (!qmiInfo) return;
    uint8_t state = 0;
    // Disconnects only when the state was read and is 2; the events are unregistered in either
    // case, before the device is let go.
    if (qmi_get_conn_state(qmiInfo.get(), &state) == 0 && state == 2) qmi_disconnect(qmiInfo.get());
    qmi_event_unregister(qmiInfo.get());
    qmiInfo.reset();
}

int ndis_qmi_init_self(ConnectObj* object) {
    auto* data = new QmiData();
    object->privateData = data;
    NDISQMIRegister(data);
    return 1;
}

int ndis_qmi_uninit_self(ConnectObj* object) {
    QmiData* data = qmiDataOf(object);
    // The connect thread reads the profile and writes the state through object, so it must finish
    // before the object is taken apart.
    if (data != nullptr) joinConnectThread(data);
    delete data;
    object->privateData = nullptr;
    return 1;
}

int ndis_qmi_connect_self(ConnectObj* object) {
    if (object->state != CON_STATE_IDLE) return 0;
    QmiData* data = qmiDataOf(object);
    // Tried again here so that a device attached after init is still picked up.
    NDISQMIRegister(data);
    std::shared_ptr<sorvik::QmiDevice> device = attachedDevice();
    if (!device) {
        object->lastError = ENODEV;
        return 0;
    }
    // A thread that has finished its work stays joinable, so those of the previous call are
    // collected here.
    joinConnectThread(data);
    InterfaceStatistics base{};
    // Takes the present counters as the starting point; base stays zeroed beforehand because the
    // result is not checked.
    getInterfaceStatics(data->interfaceText, &base);
    data->sent.start(base.bytesSent);
    data->received.start(base.bytesReceived);
    sorvik::setAddressText(object, "");
    ConnectTimerReset(object);
    // Must come before the thread starts: the thread writes the final state, and setting
    // CONNECTING later could overwrite it.
    object->state = CON_STATE_CONNECTING;
    try {
        data->connectThread = std::thread(NDISQMIConnectThread, object, device);
    } catch (const std::system_error&) {
        object->state = CON_STATE_IDLE;
        object->lastError = EAGAIN;
        return 0;
    }
    if (const int error = ConnectTimerRun(object, NDISQMICallBack); error != 0) {
        // The connect thread cannot be interrupted, so its end is awaited first. Only then can
        // qmi_disconnect undo a call it may have made, and the idle state set below is not
        // overwritten by it.
        joinConnectThread(data);
        qmi_disconnect(device.get());
        object->state = CON_STATE_IDLE;
        object->lastError = error;
        return 0;
    }
    // Means only that the attempt is under way; its outcome shows later in the state and
    // lastError.
    return 1;
}

int ndis_qmi_disconnect_self(ConnectObj* object) {
    if (object->state != CON_STATE_CONNECTED) return 0;
    std::shared_ptr<sorvik::QmiDevice> device = attachedDevice();
    QmiData* data = qmiDataOf(object);
    object->state = CON_STATE_DISCONNECTING;
    if (device) {
        joinConnectThread(data);
        try {
            // On its own thread so the caller need not wait for the driver; the captured copy
            // keeps the device alive until then.
            data->disconnectThread = std::thread([device] { qmi_disconnect(device.get()); });
        } catch (const std::system_error&) {
            // No thread could be made, so the disconnect runs here and the caller waits for it.
            qmi_disconnect(device.get());
        }
    }
    return 1;
}

}
