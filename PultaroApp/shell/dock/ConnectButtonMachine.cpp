#include "PultaroApp/shell/dock/ConnectButtonMachine.h"

#include <algorithm>
#include <memory>

namespace pn::dock {

ConnectButtonState connectButtonState(DockConnection connection, bool monitored, bool modemLinked) {
    if (!monitored) connection = DockConnection::Idle;
    switch (connection) {
        case DockConnection::Connecting:
            return {ConnectLook::Cancel, connection, true};
        case DockConnection::Disconnecting:
            return {ConnectLook::Cancel, connection, false};
        case DockConnection::Linked:
            // Only the modem's link is the button's to end: beside a Wi-Fi or
            // cable link it connects the modem.
            return {modemLinked ? ConnectLook::Disconnect : ConnectLook::Connect, connection, true};
        case DockConnection::Idle:
            break;
    }
    return {ConnectLook::Connect, DockConnection::Idle, true};
}

bool ConnectButtonMachine::endsSomething(const ConnectionFacts& road) {
    return road.monitored && (road.connecting || road.modemLinked);
}

ConnectButtonMachine::ConnectButtonMachine(ConnectButtonOwner& owner, platform::Scheduler& scheduler)
    : owner_(owner), scheduler_(scheduler) {}

ConnectButtonMachine::~ConnectButtonMachine() { cancelWaits(); }

ConnectStep ConnectButtonMachine::step() const {
    if (confirming_) return ConnectStep::Confirming;
    if (waiting(Wait::Start)) return ConnectStep::StartPending;
    if (waiting(Wait::Settle)) return ConnectStep::Settling;
    return ConnectStep::Ready;
}

void ConnectButtonMachine::refresh() {
    const ConnectionFacts road = owner_.connectionFacts();
    shown_ = connectButtonState(dockConnection(road.connecting, road.disconnecting, road.linked),
                                road.monitored, road.modemLinked);
    // The second before a start holds the button off unless an attempt can
    // be cancelled: a press now would queue a second start.
    if (waiting(Wait::Start) && shown_.look == ConnectLook::Connect) shown_.enabled = false;
    owner_.showConnectButton(shown_);
}

void ConnectButtonMachine::press() {
    const ConnectionFacts road = owner_.connectionFacts();
    // One start per press: a press that comes anyway (from the delegate)
    // while a start waits for its second, with nothing to cancel, changes nothing.
    if (waiting(Wait::Start) && !endsSomething(road)) return;
    if (!road.radioOn && (!road.monitored || road.monitoredIsWwan) && !road.wifiUsable) {
        owner_.performConnectRequest(ConnectRequest::ShowCannotConnect);
        return;
    }
    owner_.performConnectRequest(ConnectRequest::NotePress);
    // While the modem's link reads up a press asks to end it, even when an
    // attempt reads in progress too.
    if (road.monitored && road.modemLinked) {
        askToDisconnect();
        return;
    }
    if (road.monitored && road.connecting) {
        cancelAttempt();
        return;
    }
    waitFor(Wait::Start, kStartDelay);
    hold(false);
}

void ConnectButtonMachine::commandKey(ConnectKey key) {
    if (!shown_.enabled) return;
    if (endsSomething(owner_.connectionFacts()) == (key == ConnectKey::Disconnect)) press();
}

void ConnectButtonMachine::startAnswered(bool started) {
    if (!started) {
        refresh();
        return;
    }
    hold(false);
    waitFor(Wait::Settle, kSettleTime);
}

void ConnectButtonMachine::setEnabled(bool enabled) { hold(enabled); }

void ConnectButtonMachine::askToDisconnect() {
    hold(false);
    confirming_ = true;
    const bool confirmed = owner_.confirmDisconnect();
    confirming_ = false;
    if (confirmed) {
        // Held off again: a refresh while the question was open may have let it go.
        hold(false);
        owner_.performConnectRequest(ConnectRequest::Disconnect);
    } else {
        hold(true);
        owner_.performConnectRequest(ConnectRequest::DisconnectDeclined);
    }
}

void ConnectButtonMachine::cancelAttempt() {
    // A start still waiting for its second would undo the cancel.
    cancelWaits();
    hold(false);
    waitFor(Wait::Settle, kSettleTime);
    owner_.performConnectRequest(ConnectRequest::CancelAttempt);
}

void ConnectButtonMachine::hold(bool enabled) {
    shown_.enabled = enabled;
    owner_.enableConnectButton(enabled);
}

void ConnectButtonMachine::waitFor(Wait wait, platform::Duration delay) {
    auto id = std::make_shared<platform::TimerId>(0);
    *id = scheduler_.after(delay, [this, id, wait] {
        std::erase_if(pending_, [&](const Pending& p) { return p.id == *id; });
        if (wait == Wait::Start)
            owner_.performConnectRequest(ConnectRequest::StartConnection);
        else
            refresh();
    });
    pending_.push_back({*id, wait});
}

void ConnectButtonMachine::cancelWaits() {
    for (const Pending& p : pending_) scheduler_.cancel(p.id);
    pending_.clear();
}

bool ConnectButtonMachine::waiting(Wait wait) const {
    return std::ranges::any_of(pending_, [wait](const Pending& p) { return p.wait == wait; });
}

}  // namespace pn::dock
