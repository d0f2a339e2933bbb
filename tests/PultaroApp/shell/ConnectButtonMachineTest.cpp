// The dock's connect button as a state machine: for each road state and
// wait, what an input shows on the button and which road actions it asks
// for, in order, in virtual time.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "PultaroApp/shell/dock/ConnectButtonMachine.h"
#include "platform/scheduler/FakeScheduler.h"

using namespace pn::dock;
using namespace std::chrono_literals;

namespace {

// Turns a step into a word, so a failed comparison prints "Settling" and not a number. The switch
// has no default, which lets the compiler warn when a new step is not handled; "?" is left for a
// value outside the enum.
std::string name(ConnectStep step) {
    switch (step) {
        case ConnectStep::Ready:
            return "Ready";
        case ConnectStep::StartPending:
            return "StartPending";
        case ConnectStep::Confirming:
            return "Confirming";
        case ConnectStep::Settling:
            return "Settling";
    }
    return "?";
}

// These words are the log lines for requests, so the expected logs in the table must spell them in
// the same way.
std::string name(ConnectRequest request) {
    switch (request) {
        case ConnectRequest::ShowCannotConnect:
            return "ShowCannotConnect";
        case ConnectRequest::NotePress:
            return "NotePress";
        case ConnectRequest::Disconnect:
            return "Disconnect";
        case ConnectRequest::DisconnectDeclined:
            return "DisconnectDeclined";
        case ConnectRequest::CancelAttempt:
            return "CancelAttempt";
        case ConnectRequest::StartConnection:
            return "StartConnection";
    }
    return "?";
}

// One line holds everything the button shows, such as "show Cancel/Connecting/on": the look, the
// connection and whether it takes presses.
std::string name(const ConnectButtonState& state) {
    // Both arrays are indexed by the enums' numeric values, so their order must follow the
    // declarations. A value added in the middle would shift the names.
    const char* looks[] = {"Connect", "Cancel", "Disconnect"};
    const char* connections[] = {"Idle", "Connecting", "Linked", "Disconnecting"};
    return std::string("show ") + looks[static_cast<int>(state.look)] + "/" +
           connections[static_cast<int>(state.connection)] + (state.enabled ? "/on" : "/off");
}

// Records everything the machine asks, as short lines; answers the question
// and each start as told.
class RecordingOwner final : public ConnectButtonOwner {
  public:
    // Read afresh each time the machine asks, so a test changes the road by assigning here. The
    // machine is not told of the change.
    ConnectionFacts road;
    bool confirms = false;
    bool startTaken = true;
    // Set after construction, because the machine needs its owner first. It must be set before any
    // input that leads to the question or to a start.
    ConnectButtonMachine* machine = nullptr;
    std::vector<std::string> log;

    ConnectionFacts connectionFacts() const override { return road; }
    void showConnectButton(const ConnectButtonState& state) override { log.push_back(name(state)); }
    void enableConnectButton(bool enabled) override { log.push_back(enabled ? "on" : "off"); }
    bool confirmDisconnect() override {
        // Logging the machine's step from inside the question proves that it had already moved to
        // Confirming when the user was asked.
        log.push_back("ask in " + name(machine->step()));
        return confirms;
    }
    void performConnectRequest(ConnectRequest request) override {
        log.push_back(name(request));
        // The answer is given from within the request, so the machine is re-entered before
        // performConnectRequest() returns. A start taken then logs "off", and a refused one logs
        // the button as it now stands.
        if (request == ConnectRequest::StartConnection) machine->startAnswered(startTaken);
    }
};

// The inputs a table row can be built from; Rig::apply() carries them out. Some call the machine,
// some move the virtual clock, and AttemptStarts changes only the road.
enum class Input {
    Refresh,
    Press,
    KeyConnect,
    KeyDisconnect,
    Enable,
    Disable,
    StartTaken,    // the owner's own start (a named profile) was taken
    StartRefused,  // ... or refused
    OneSecond,
    FiveSeconds,
    AttemptStarts,  // the road now reads connecting (started elsewhere)
};

// Road states.
ConnectionFacts noDevice() { return {}; }
// The starting point for most modem states below: each copies it and changes the facts that
// matter, so an edit here reaches them too.
ConnectionFacts idleModem() {
    ConnectionFacts road;
    road.monitored = road.monitoredIsWwan = road.radioOn = true;
    return road;
}
ConnectionFacts modemRadioOff() {
    ConnectionFacts road = idleModem();
    road.radioOn = false;
    return road;
}
// Differs from the radio-off state only in wifiUsable. That one fact decides whether a press leads
// to a start or to ShowCannotConnect.
ConnectionFacts radioOffWifiPowered() {
    ConnectionFacts road = modemRadioOff();
    road.wifiUsable = true;
    return road;
}
// The radio is off here as well, but the existing link is enough for a press to go on to a start.
ConnectionFacts cableLinkRadioOff() {
    ConnectionFacts road;
    road.monitored = road.linked = true;
    return road;
}
// The link is not the modem's, as modemLinked stays false. The button therefore still offers
// Connect although the road reads linked.
ConnectionFacts wifiLinked() {
    ConnectionFacts road;
    road.monitored = road.linked = road.radioOn = road.wifiUsable = true;
    return road;
}
ConnectionFacts cableLinked() {
    ConnectionFacts road;
    road.monitored = road.linked = road.radioOn = true;
    return road;
}
ConnectionFacts connecting() {
    ConnectionFacts road = idleModem();
    road.connecting = true;
    return road;
}
// The modem is both the monitored device and the one that is linked, so a press asks whether to
// disconnect.
ConnectionFacts modemLinked() {
    ConnectionFacts road = idleModem();
    road.linked = road.modemLinked = true;
    return road;
}
// The modem connected while the cable keeps the default route.
ConnectionFacts modemLinkedBesideACable() {
    // monitoredIsWwan stays false and only modemLinked is added. The button must offer Disconnect
    // on the strength of that fact alone.
    ConnectionFacts road = cableLinked();
    road.modemLinked = true;
    return road;
}
// Both facts hold at once, which tests their precedence: the link wins, so a press asks the
// question instead of cancelling the attempt.
ConnectionFacts linkedAndConnecting() {
    ConnectionFacts road = modemLinked();
    road.connecting = true;
    return road;
}
// The modem still reads linked while it is going down. The button then shows Cancel but takes no
// presses.
ConnectionFacts disconnecting() {
    ConnectionFacts road = modemLinked();
    road.disconnecting = true;
    return road;
}

// A machine over a recording owner in virtual time.
struct Rig {
    // The order of the members matters. The machine is given the owner and the scheduler, so they
    // are declared before it and destroyed after it.
    platform::FakeScheduler scheduler;
    RecordingOwner owner;
    ConnectButtonMachine machine{owner, scheduler};

    Rig() { owner.machine = &machine; }

    void apply(Input input) {
        switch (input) {
            case Input::Refresh:
                return machine.refresh();
            case Input::Press:
                return machine.press();
            case Input::KeyConnect:
                return machine.commandKey(ConnectKey::Connect);
            case Input::KeyDisconnect:
                return machine.commandKey(ConnectKey::Disconnect);
            case Input::Enable:
                return machine.setEnabled(true);
            case Input::Disable:
                return machine.setEnabled(false);
            case Input::StartTaken:
                return machine.startAnswered(true);
            case Input::StartRefused:
                return machine.startAnswered(false);
            case Input::OneSecond:
                // Moving the virtual clock runs the waits that fall due, inside this call. No real
                // time passes, and their log lines are there when it returns.
                return scheduler.advance(1s);
            case Input::FiveSeconds:
                return scheduler.advance(5s);
            case Input::AttemptStarts:
                // The machine hears nothing of this. The new road reaches the button only at the
                // next refresh or when a wait ends.
                owner.road = connecting();
                return;
        }
    }
};

TEST(ConnectButtonMachine, EachStateAndInputGivesItsButtonAndRequests) {
    using enum Input;
    // A row sets the road and the owner's answers, brings the machine to a state through `before`,
    // then applies `inputs` and compares log, step and button. In "start pending, its second
    // ends", Press comes first unlogged; one second later StartConnection is requested, the owner
    // takes it, "off" follows and the step is Settling.
    const struct Case {
        const char* what;
        // A function, not a value, so each row names its road and gets a fresh copy of it.
        ConnectionFacts (*road)();
        std::vector<Input> before;  // reaches the state under test; not logged
        bool confirms;
        // The owner's answer to StartConnection. It plays no part in rows that use StartTaken or
        // StartRefused, which answer the machine directly.
        bool startTaken;
        // Several inputs in a row can also prove that something does not happen. After a press
        // that cancels while a start waits, OneSecond adds no StartConnection to the log.
        std::vector<Input> inputs;
        std::vector<std::string> log;
        ConnectStep step;
        // Checked apart from the step, since the two can differ: StartPending normally holds the
        // button off, but the delegate may let it go during that wait.
        bool enabled;
    } cases[] = {
        // clang-format off
        // The road's state on the button (connectButtonState() has its own table).
        {"refresh, idle", idleModem, {}, false, true, {Refresh}, {"show Connect/Idle/on"}, ConnectStep::Ready, true},
        {"refresh, Wi-Fi linked", wifiLinked, {}, false, true, {Refresh}, {"show Connect/Linked/on"},
         ConnectStep::Ready, true},
        {"refresh, the modem linked beside a followed cable", modemLinkedBesideACable, {}, false, true, {Refresh},
         {"show Disconnect/Linked/on"}, ConnectStep::Ready, true},
        {"refresh, disconnecting", disconnecting, {}, false, true, {Refresh}, {"show Cancel/Disconnecting/off"},
         ConnectStep::Ready, false},

        // Nothing to connect with: the settings, and no press is noted.
        {"press, no device", noDevice, {}, false, true, {Press}, {"ShowCannotConnect"}, ConnectStep::Ready, true},
        {"press, radio off", modemRadioOff, {}, false, true, {Press}, {"ShowCannotConnect"}, ConnectStep::Ready,
         true},
        {"press, radio off, Wi-Fi powered", radioOffWifiPowered, {}, false, true, {Press}, {"NotePress", "off"},
         ConnectStep::StartPending, false},
        {"press, radio off, cable linked", cableLinkRadioOff, {}, false, true, {Press}, {"NotePress", "off"},
         ConnectStep::StartPending, false},

        // Idle: the start comes one second after the press, then the button
        // waits up to five seconds for the road.
        {"press, idle", idleModem, {}, false, true, {Press}, {"NotePress", "off"}, ConnectStep::StartPending, false},
        {"start pending, its second ends", idleModem, {Press}, false, true, {OneSecond}, {"StartConnection", "off"},
         ConnectStep::Settling, false},
        {"start pending, the start is refused", idleModem, {Press}, false, false, {OneSecond},
         {"StartConnection", "show Connect/Idle/on"}, ConnectStep::Ready, true},
        {"settling, five seconds pass", idleModem, {Press, OneSecond, AttemptStarts}, false, true, {FiveSeconds},
         {"show Cancel/Connecting/on"}, ConnectStep::Ready, true},
        {"settling, a refresh shows the road before the five seconds", idleModem, {Press, OneSecond, AttemptStarts},
         false, true,
         {Refresh}, {"show Cancel/Connecting/on"}, ConnectStep::Settling, true},
        {"start pending, a refresh keeps the button held; the start still comes", idleModem, {Press}, false, true,
         {Refresh, OneSecond}, {"show Connect/Idle/off", "StartConnection", "off"}, ConnectStep::Settling, false},
        {"start pending, a second press starts nothing more", idleModem, {Press, Enable}, false, true,
         {Press, OneSecond}, {"StartConnection", "off"}, ConnectStep::Settling, false},
        {"a named profile's start taken", idleModem, {}, false, true, {StartTaken}, {"off"}, ConnectStep::Settling,
         false},
        {"a named profile's start refused", idleModem, {}, false, true, {StartRefused}, {"show Connect/Idle/on"},
         ConnectStep::Ready, true},
        // Beside a Wi-Fi or cable link a press starts the modem's connection.
        {"press, Wi-Fi linked", wifiLinked, {Refresh}, false, true, {Press, OneSecond},
         {"NotePress", "off", "StartConnection", "off"}, ConnectStep::Settling, false},
        {"press, cable linked", cableLinked, {Refresh}, false, true, {Press, OneSecond},
         {"NotePress", "off", "StartConnection", "off"}, ConnectStep::Settling, false},

        // Connecting: a press cancels, and drops a start still waiting.
        {"press, connecting", connecting, {}, false, true, {Press}, {"NotePress", "off", "CancelAttempt"},
         ConnectStep::Settling, false},
        {"press, connecting while a start waits", idleModem, {Press, AttemptStarts, Refresh}, false, true,
         {Press, OneSecond},
         {"NotePress", "off", "CancelAttempt"}, ConnectStep::Settling, false},
        {"cancelled, five seconds pass", connecting, {Press}, false, true, {FiveSeconds}, {"show Cancel/Connecting/on"},
         ConnectStep::Ready, true},

        // The modem's link: asked, with the button held off meanwhile.
        {"press, linked, confirmed", modemLinked, {}, true, true, {Press},
         {"NotePress", "off", "ask in Confirming", "off", "Disconnect"}, ConnectStep::Ready, false},
        {"press, linked, declined", modemLinked, {}, false, true, {Press},
         {"NotePress", "off", "ask in Confirming", "on", "DisconnectDeclined"}, ConnectStep::Ready, true},
        {"press, the modem linked beside a followed cable, confirmed", modemLinkedBesideACable, {}, true, true,
         {Press, OneSecond}, {"NotePress", "off", "ask in Confirming", "off", "Disconnect"}, ConnectStep::Ready,
         false},
        {"press, linked while an attempt reads in progress: asked, not cancelled", linkedAndConnecting, {}, false,
         true, {Press}, {"NotePress", "off", "ask in Confirming", "on", "DisconnectDeclined"}, ConnectStep::Ready,
         true},

        // Command keys act only on a button that takes presses, each on its side.
        {"Command-D, idle", idleModem, {}, false, true, {KeyDisconnect}, {}, ConnectStep::Ready, true},
        {"Command-C, idle, twice", idleModem, {}, false, true, {KeyConnect, KeyConnect}, {"NotePress", "off"},
         ConnectStep::StartPending, false},
        {"Command-C, linked", modemLinked, {}, false, true, {KeyConnect}, {}, ConnectStep::Ready, true},
        {"Command-C, cable linked", cableLinked, {Refresh}, false, true, {KeyConnect}, {"NotePress", "off"},
         ConnectStep::StartPending, false},
        {"Command-D, Wi-Fi linked", wifiLinked, {Refresh}, false, true, {KeyDisconnect}, {}, ConnectStep::Ready,
         true},
        {"Command-D, linked", modemLinked, {}, false, true, {KeyDisconnect},
         {"NotePress", "off", "ask in Confirming", "on", "DisconnectDeclined"}, ConnectStep::Ready, true},
        {"Command-D, connecting", connecting, {}, false, true, {KeyDisconnect}, {"NotePress", "off", "CancelAttempt"},
         ConnectStep::Settling, false},
        {"Command-C, held off by the delegate", idleModem, {Disable}, false, true, {KeyConnect}, {},
         ConnectStep::Ready, false},

        // The delegate holds the button off or lets it go, whatever the wait.
        {"delegate lets go during a start's second", idleModem, {Press}, false, true, {Enable}, {"on"},
         ConnectStep::StartPending, true},
        {"delegate holds off", idleModem, {}, false, true, {Disable}, {"off"}, ConnectStep::Ready, false},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine, owner and clock for each row, so no wait or log line carries over from
        // the row before.
        Rig rig;
        rig.owner.road = c.road();
        rig.owner.confirms = c.confirms;
        rig.owner.startTaken = c.startTaken;
        for (Input input : c.before) rig.apply(input);
        // Only the log is emptied. The step, the running waits and a road changed by AttemptStarts
        // stay as `before` left them.
        rig.owner.log.clear();
        for (Input input : c.inputs) rig.apply(input);
        EXPECT_EQ(rig.owner.log, c.log);
        // Comparing the names instead of the enum values makes a failure readable.
        EXPECT_EQ(name(rig.machine.step()), name(c.step));
        EXPECT_EQ(rig.machine.shown().enabled, c.enabled);
    }
}

// The waits belong to the machine: once it is gone, nothing of a press or a
// start fires into its owner.
TEST(ConnectButtonMachine, WaitsEndWithTheMachine) {
    // Scheduler and owner stand outside the inner block so that they outlive the machine.
    // Otherwise there would be nothing left to observe after it is gone.
    platform::FakeScheduler scheduler;
    RecordingOwner owner;
    owner.road = idleModem();
    {
        ConnectButtonMachine machine(owner, scheduler);
        owner.machine = &machine;
        // The press begins the one-second wait before a start, and the taken start brings the wait
        // for the road. The machine is then destroyed without the clock having moved.
        machine.press();
        machine.startAnswered(true);
    }
    // Nothing may remain scheduled, so the waits are withdrawn when the machine goes and not
    // merely ignored when they fire.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // The press and the answer have already logged lines, which must go before the silence can be
    // checked.
    owner.log.clear();
    // Ten seconds are more than both waits one after the other, 1 + 5 = 6, so whatever was left of
    // them would have fired by now.
    scheduler.advance(10s);
    EXPECT_TRUE(owner.log.empty());
}

}  // namespace
