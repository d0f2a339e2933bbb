// Connection type 1 (RAS): PPP on the modem's PPP port through the PPP
// controller (PppController.h): options, connect, and the status polled on
// every tick of the connection timer.

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Sorvik/AtChannel.h"
#include "Sorvik/AtCommands.h"
#include "Sorvik/ConnectionTypes.h"
#include "Sorvik/PortMonitor.h"
#include "Sorvik/PppController.h"
#include "Sorvik/PppControllerClient.h"
#include "Sorvik/ServiceLookup.h"
#include "Sorvik/TrafficCounter.h"

namespace sorvik {

namespace {
// Empty unless a test sets it. It has no lock, so it has to be set before connections start.
std::function<std::unique_ptr<PppController>()> controllerFactory;
}

// Tests give the RAS type a controller of their own (null: the chosen one).
void setPppControllerFactoryForTesting(std::function<std::unique_ptr<PppController>()> factory) {
    controllerFactory = std::move(factory);
}

}  // namespace sorvik

namespace {

// What one connection object keeps in privateData, from ras_init_self to ras_uninit_self. The
// controller outlives a disconnect, because the timer callback still polls it; the next connect
// replaces it.
struct RasData {
    std::string modemName;
    std::string serviceID;
    std::unique_ptr<sorvik::PppController> controller;
    sorvik::TrafficCounter sent;
    sorvik::TrafficCounter received;
};

RasData* rasDataOf(ConnectObj* object) { return static_cast<RasData*>(object->privateData); }

// A factory has to return a controller, as ras_connect_self calls open on it at once.
std::unique_ptr<sorvik::PppController> newController() {
    return sorvik::controllerFactory ? sorvik::controllerFactory() : sorvik::makePppController();
}

// Runs on the connection timer and turns the controller's first status word into the object's
// state, then reports it. Words it has no case for leave the state unchanged, but the report is
// still made.
void ras_connect_callback(ConnectObj* object) {
    RasData* data = rasDataOf(object);
    sorvik::PppStatusWords words{};
    // A failed status call counts as an idle link.
    if (data->controller == nullptr || data->controller->status(data->serviceID, words) != 0) words.fill(0);
    switch (words[0]) {
        case 0:
            // Also reached when the status call fails, so a lost controller ends the connection
            // and the polling instead of leaving a stale state.
            object->state = CON_STATE_IDLE;
            ConnectTimerReset(object);
            ConnectTimerStop(object);
            break;
        case 1:
        case 2:
        case 4:
        case 7:
            // A link that was up and is on its way again has dropped and is going down.
            if (object->state == CON_STATE_CONNECTED || object->state == CON_STATE_DISCONNECTING) {
                // The same status word means two things, told apart by the state before it: word 4
                // after CONNECTING stays CONNECTING, but after CONNECTED it becomes DISCONNECTING
                // and the timer's count is reset.
                ConnectTimerReset(object);
                object->state = CON_STATE_DISCONNECTING;
            } else {
                object->state = CON_STATE_CONNECTING;
            }
            break;
        case 8:
            object->state = CON_STATE_CONNECTED;
            // Word 6 is the sent count and word 3 the received one. They pass through the counters
            // started at 0 by ras_connect_self.
            sorvik::setTraffic(object, data->sent.update32(words[6]), data->received.update32(words[3]));
            ConnectTimerOneSecondLapse(object);
            break;
        case 9:
        case 10:
            ConnectTimerReset(object);
            object->state = CON_STATE_DISCONNECTING;
            break;
        default: break;
    }
    sorvik::reportState(object);
}

// Undoes a connect attempt and returns 0, so callers can return it directly. It leaves
// object->state alone: a caller that has already changed the state must set it back first.
int fail(ConnectObj* object, RasData* data, int error) {
    if (data->controller) data->controller->close();
    data->controller.reset();
    data->modemName.clear();
    data->serviceID.clear();
    object->lastError = error;
    return 0;
}

}  // namespace

extern "C" {

int ras_init_self(ConnectObj* object) {
    object->privateData = new RasData();
    return 1;
}

// Closes the controller before its owner is deleted. Clearing privateData makes a second call
// harmless, since deleting null does nothing.
int ras_uninit_self(ConnectObj* object) {
    RasData* data = rasDataOf(object);
    if (data != nullptr && data->controller) data->controller->close();
    delete data;
    object->privateData = nullptr;
    return 1;
}

// Finds the modem and its service, opens a controller, sets the options and connects, then leaves
// the rest to the timer callback. Returns 1 once the attempt has started, not when the link is up;
// on a failure past the state check, lastError holds the reason.
int ras_connect_self(ConnectObj* object) {
    if (object->state != CON_STATE_IDLE) return 0;
    RasData* data = rasDataOf(object);
    // A controller may remain from the previous connection, which is closed here before a new one
    // is opened.
    if (data->controller) data->controller->close();
    data->controller.reset();
    char modem[256] = {};
    if (!PortMonit_GetModemName(nullptr, modem, sizeof modem)) return fail(object, data, ENODEV);
    data->modemName = modem;
    char serviceID[256] = {};
    if (!MacTool_GetServiceIDByBSDPathExt(modem, serviceID, sizeof serviceID)) return fail(object, data, ENOENT);
    data->serviceID = serviceID;
    data->controller = newController();
    if (const int error = data->controller->open(); error != 0) return fail(object, data, error);

    const ConnectProfile& profile = object->profile;
    const std::string apn = sorvik::fieldText(profile.apn);
    // Checked before the APN becomes part of an AT command; a refused value ends the attempt with
    // EINVAL and no command is sent.
    if (!sorvik::at::safeValue(apn)) return fail(object, data, EINVAL);
    send_at_cgdcont(apn.c_str());

    const std::string number = sorvik::fieldText(profile.dialNumber);
    const std::string text = sorvik::fieldText(profile.pppOptionText);
    // The controller's number is the profile's plus 2, so an authType of 1 is sent as 3.
    const std::uint32_t auth = static_cast<std::uint32_t>(profile.authType + 2);
    int error = data->controller->setOption(data->serviceID, sorvik::kPppOptionDeviceName, data->modemName.data(),
                                            static_cast<std::uint32_t>(data->modemName.size()));
    // Each option is set only if the ones before it succeeded, so error keeps the first failure
    // and connect never runs with a partial set.
    if (error == 0)
        error = data->controller->setOption(data->serviceID, sorvik::kPppOptionRemoteAddress, number.data(),
                                            static_cast<std::uint32_t>(number.size()));
    if (error == 0)
        error = data->controller->setOption(data->serviceID, sorvik::kPppOptionAuthProtocol, &auth, sizeof auth);
    if (error == 0)
        error = data->controller->setOption(data->serviceID, sorvik::kPppOptionProfileText, text.data(),
                                            static_cast<std::uint32_t>(text.size()));
    if (error != 0) return fail(object, data, error);

    ConnectTimerReset(object);
    // Both counters restart before connecting, so traffic of an earlier connection isn't carried
    // into this one.
    data->sent.start(0);
    data->received.start(0);
    if (error = data->controller->connect(data->serviceID); error != 0) return fail(object, data, error);
    // Set before the timer starts, because the callback reads and writes this state and a later
    // assignment could overwrite what it found.
    object->state = CON_STATE_CONNECTING;
    if (error = ConnectTimerRun(object, ras_connect_callback); error != 0) {
        // Without a timer nothing would follow the link, so it is taken down again. This has to
        // come before fail, which closes the controller and clears the service identifier.
        data->controller->disconnect(data->serviceID);
        object->state = CON_STATE_IDLE;
        return fail(object, data, error);
    }
    object->lastError = 0;
    return 1;
}

// Asks for the link to go down and returns at once; the callback sets IDLE when the status word
// reaches 0. A connection in any state but CONNECTED is refused with 0.
int ras_disconnect_self(ConnectObj* object) {
    if (object->state != CON_STATE_CONNECTED) return 0;
    RasData* data = rasDataOf(object);
    object->state = CON_STATE_DISCONNECTING;
    if (data->controller) data->controller->disconnect(data->serviceID);
    return 1;
}

}
