#pragma once
// The dock's connect button as a state machine, apart from its widget.
//
// The button follows the connection road:
//   nothing linked                 Connect,    pressable: starts the default connection
//   an attempt in progress         Cancel,     pressable: cancels the attempt
//   a link going down              Cancel,     held off
//   the modem's link up            Disconnect, pressable: asks, then ends the link
//                                  (also beside a followed Wi-Fi or cable link)
//   a Wi-Fi or cable link up       Connect,    pressable: starts the modem's connection
// With no modem whose radio is on, no powered Wi-Fi and no other link followed,
// a press only points the user to the settings.
//
// Between a press and the road's answer the button waits, held off:
//   StartPending  one second between the press and the start
//   Confirming    while the user is asked whether to end the modem's link
//   Settling      up to five seconds after a start or a cancel, until a refresh
//                 shows what the road made of it
// A refresh shows the road's state at once, pressable as that state says,
// except that a Connect button stays held off during a start's second and a
// press then is ignored (a second press would dial twice); a pending start
// still runs when its second is over.
//
// Inputs: refresh() at every change the road announces, press() and
// commandKey(), startAnswered() after each start, and setEnabled() from the
// application delegate. Outputs go to the owner (the dock's controller):
// what the button shows, whether it takes presses, and the road actions it
// asks for. The machine reads the road from the owner at every input, so it
// never acts on a picture of the road older than the input. Its waits run on
// the scheduler it is given, so tests run it in virtual time.

#include <cstdint>
#include <vector>

#include "PultaroApp/shell/dock/DockConnection.h"
#include "platform/scheduler/Scheduler.h"

namespace pn::dock {

// The connect button's title and picture.
enum class ConnectLook { Connect, Cancel, Disconnect };

// What the button shows and whether it takes presses.
struct ConnectButtonState {
    ConnectLook look;
    DockConnection connection;  // the state its tooltip tells
    bool enabled;
    friend bool operator==(const ConnectButtonState&, const ConnectButtonState&) = default;
};

// The button for the dock's connection state, with no wait in progress. It
// follows the state only while the network controller follows a device
// (`monitored`); a link up shows Disconnect only while the modem's link is up.
ConnectButtonState connectButtonState(DockConnection connection, bool monitored, bool modemLinked);

// The road as the button reads it.
struct ConnectionFacts {
    bool monitored = false;         // the network controller follows a device
    bool monitoredIsWwan = false;   // that device's technology is WWAN
    bool linked = false;            // that device's link is up
    bool modemLinked = false;       // the modem's link is up, followed or not
    bool connecting = false;        // an attempt is in progress
    bool disconnecting = false;     // a link is going down
    bool radioOn = false;           // a modem is there with its radio on
    bool wifiUsable = false;        // a Wi-Fi interface is there and powered
};

// The road actions a press or a wait asks the owner to carry out.
enum class ConnectRequest {
    ShowCannotConnect,   // nothing to connect with: point the user to the settings
    NotePress,           // the user pressed the button (before what the press does)
    Disconnect,          // the user confirmed: end the modem's link
    DisconnectDeclined,  // the user kept the link
    CancelAttempt,       // end the attempt in progress and everything it started
    StartConnection,     // start the default connection, then call startAnswered()
};

enum class ConnectStep { Ready, StartPending, Confirming, Settling };

// Command-key shortcuts: Disconnect acts only when a press would cancel an
// attempt or end the modem's link, Connect only otherwise; both only while
// the button takes presses.
enum class ConnectKey { Connect, Disconnect };

// What the machine needs from whoever shows the button and drives the road.
class ConnectButtonOwner {
  public:
    virtual ~ConnectButtonOwner() = default;
    virtual ConnectionFacts connectionFacts() const = 0;
    // The road's state on the button: look, tooltip's state and whether it takes presses.
    virtual void showConnectButton(const ConnectButtonState& state) = 0;
    // Whether the button takes presses; its look and tooltip stay.
    virtual void enableConnectButton(bool enabled) = 0;
    // Asks the user; true when they confirm ending the modem's link.
    virtual bool confirmDisconnect() = 0;
    virtual void performConnectRequest(ConnectRequest request) = 0;
};

class ConnectButtonMachine {
  public:
    static constexpr platform::Duration kStartDelay{1000};
    static constexpr platform::Duration kSettleTime{5000};

    ConnectButtonMachine(ConnectButtonOwner& owner, platform::Scheduler& scheduler);
    ~ConnectButtonMachine();
    ConnectButtonMachine(const ConnectButtonMachine&) = delete;
    ConnectButtonMachine& operator=(const ConnectButtonMachine&) = delete;

    // ---- Inputs ----
    // The road changed (or may have): show its state.
    void refresh();
    void press();
    void commandKey(ConnectKey key);
    // Whether the start asked for (StartConnection, or one the owner made
    // itself for a named profile) was taken by the road.
    void startAnswered(bool started);
    // The application delegate holds the button off or lets it go.
    void setEnabled(bool enabled);

    // ---- State ----
    ConnectStep step() const;
    // The look and tooltip of the last refresh, and whether the button takes presses now.
    const ConnectButtonState& shown() const { return shown_; }

  private:
    enum class Wait : std::uint8_t { Start, Settle };
    struct Pending {
        platform::TimerId id;
        Wait wait;
    };

    // A press now would cancel an attempt or end the modem's link.
    static bool endsSomething(const ConnectionFacts& road);
    void askToDisconnect();
    void cancelAttempt();
    void hold(bool enabled);
    void waitFor(Wait wait, platform::Duration delay);
    void cancelWaits();
    bool waiting(Wait wait) const;

    ConnectButtonOwner& owner_;
    platform::Scheduler& scheduler_;
    ConnectButtonState shown_{ConnectLook::Connect, DockConnection::Idle, true};
    bool confirming_ = false;
    std::vector<Pending> pending_;
};

}  // namespace pn::dock
