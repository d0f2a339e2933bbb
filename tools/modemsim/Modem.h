// The simulated modem as a pure state machine: bytes from the terminal in, bytes and timed
// actions out. Time is handed in by the caller, so tests drive it without a clock.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modemsim/Charset.h"
#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Controls.h"
#include "tools/modemsim/Family.h"
#include "tools/modemsim/MessageStorage.h"
#include "tools/modemsim/Network.h"
#include "tools/modemsim/Output.h"
#include "tools/modemsim/Phonebook.h"
#include "tools/modemsim/ResultFormat.h"
#include "tools/modemsim/SimCard.h"

namespace modemsim {

struct Settings {
    bool echo = true;
    ResultStyle style;
    Charset charset = Charset::Ira;
    int cregMode = 0;
    int cgregMode = 0;
    int ceregMode = 0;
    std::map<int, int> sRegisters;  // S0, S3, S4, S5, S7, S10, S12 ...
};

// What a registration report speaks of: the circuit domain (+CREG), the packet domain (+CGREG) or
// the packet domain on LTE (+CEREG).
enum class RegistrationDomain { Circuit, Packet, Eps };

struct MessageSettings {
    int service = 0;  // +CSMS
    std::string centre = "+99901000000";
    int centreType = 145;
    std::array<int, 5> indications = {0, 0, 0, 0, 0};  // +CNMI mode, mt, bm, ds, bfr
    int nextReference = 0;
    // A message sent to the number makes the network answer from that number with the text.
    std::map<std::string, std::string> autoReplies;
    // Status reports asked for (TP-SRR) arrive this long after the message was accepted, with
    // the recipient's TP-ST (delivered when the recipient is not listed).
    int reportDelayMillis = 1000;
    std::map<std::string, int> reportStatuses;
    // The SMS-SUBMIT PDUs the modem accepted, raw octets as typed, oldest first (the latest
    // kMaxSentPdus).
    static constexpr size_t kMaxSentPdus = 256;
    std::deque<std::string> sentPdus;
    // What arrives while the receive storage is full waits in the network, in order.
    struct HeldMessage {
        std::string pdu;
        bool statusReport = false;
    };
    static constexpr size_t kMaxHeldMessages = 256;
    std::deque<HeldMessage> heldMessages;
    // The concatenation reference of the next long text the network delivers.
    int nextConcatenationReference = 0;
};

struct UssdAnswer {
    std::string text;  // UTF-8
    int dcs = 15;
    int status = 0;
};

struct UssdSettings {
    std::map<std::string, UssdAnswer> answers;  // by code; "*" answers any other code
    int delayMillis = 0;
    int presentation = 0;  // +CUSD <n>: 1 shows network answers
};

struct PdpContext {
    std::string type;
    std::string apn;
};

// The modem's network data port as its data call (NDIS, IP context) leaves it: up while the call
// is active, with the address the modem hands out and the network side's address beyond it.
struct DataLink {
    bool up = false;
    std::string address;
    std::string peer;
    int prefixLength = 30;
};

struct PacketSettings {
    std::map<int, PdpContext> contexts;  // by context identifier
    bool attached = true;
    DataLink link;
};

struct SubmitPdu;

class Modem {
  public:
    using Millis = std::int64_t;
    static constexpr size_t kMaxLineLength = 4096;
    static constexpr size_t kMaxPduInput = 1024;

    enum class Mode { Command, Data, OnlineCommand, MessageEntry };

    // A modem with `portCount` ports that all answer AT; unsolicited results go to `controlPort`.
    // Each port keeps its own settings, command line and call state; the rest is shared.
    explicit Modem(const Family& family, size_t portCount = 1, size_t controlPort = 0);

    // Bytes from the terminal on `port`.
    Output receive(size_t port, std::string_view bytes, Millis now);
    // The same on the first port (the only one of a single-port modem).
    Output receive(std::string_view bytes, Millis now) { return receive(0, bytes, now); }
    // Runs what has fallen due by `now` (timed answers, registration, escape guard).
    Output advance(Millis now);
    std::optional<Millis> nextDeadline() const;
    // The terminal closed the port (DTR dropped): a data call ends, entry is abandoned.
    Output lineDropped(size_t port, Millis now);
    Output lineDropped(Millis now) { return lineDropped(0, now); }
    // As after being plugged in again: settings and selections reset, SIM asks for its PIN.
    void powerCycle(Millis now);
    // Lines waiting for each port (unsolicited results on the control port), when the port's
    // state lets them out.
    Output flush();

    size_t portCount() const { return ports_.size(); }
    size_t controlPort() const { return controlPort_; }
    // The state of the port whose command runs now (the first port outside commands).
    Mode mode() const { return port().mode; }
    Mode mode(size_t port) const { return ports_.at(port).mode; }
    const Family& family() const { return *family_; }
    Identity& identity() { return identity_; }
    // The settings of the port whose command runs now, or of a given port.
    Settings& settings() { return port().settings; }
    Settings& settings(size_t port) { return ports_.at(port).settings; }
    SimCard& sim() { return sim_; }
    Network& network() { return network_; }
    Phonebook& phonebook() { return phonebook_; }
    MessageStores& messages() { return messages_; }
    MessageSettings& messageSettings() { return messageSettings_; }
    UssdSettings& ussd() { return ussd_; }
    PacketSettings& packet() { return packet_; }
    Controls& controls() { return controls_; }
    // Free-form state of the vendor commands, by key.
    std::map<std::string, std::string>& vendor() { return vendor_; }

    Millis now() const { return now_; }
    void setWallClock(std::function<std::time_t()> clock) { wallClock_ = std::move(clock); }
    std::time_t wallTime() const { return wallClock_(); }
    // The settings that power-up and ATZ restore, as stored in the modem's profile.
    Settings& defaultSettings() { return defaults_; }
    // Changes a stored setting on every port and in the profile.
    void changeSettings(const std::function<void(Settings&)>& change);

    // Helpers for command handlers.
    bool simReady() const { return sim_.state() == SimState::Ready; }
    // The error for a SIM that is not ready: +CME ERROR or, for message commands, +CMS ERROR.
    std::optional<Reply> simNotReadyError(bool messageService) const;
    int registration(bool packet) const;
    // The registration that a report of the domain shows: on LTE only for +CEREG.
    int registration(RegistrationDomain domain) const;
    // Registered (home or roaming) in the circuit or, with `packet`, the packet domain.
    bool inService(bool packet) const { return reg::inService(registration(packet)); }
    bool registered() const;
    // An unsolicited result for the control port.
    void queueUnsolicited(std::string line);
    // A port holds the data call (in data or online command mode).
    bool inDataCall() const;
    // The data call of whichever port holds one ends from the network side; false when none does.
    bool dropCarrier();
    void schedule(int delayMillis, std::function<void(Modem&)> task);
    // The radio, SIM or selection changed: search for `registerDelayMillis` before registering.
    void restartRegistration();
    // A message arrives from the network; stored or shown as +CNMI says. Empty or an error text.
    std::string deliverMessage(const std::string& pdu);
    // Stores what the network holds for as long as the receive storage has room.
    void storeHeldMessages();
    // Text fields in and out of the +CSCS character set.
    std::string toTerminal(const std::string& utf8) const {
        return encodeText(port().settings.charset, utf8);
    }
    std::optional<std::string> fromTerminal(const std::string& bytes) const {
        return decodeText(port().settings.charset, bytes);
    }
    // Switches the current port's mode as a command answered: CONNECT enters data, the prompt
    // enters message entry.
    void enterDataMode();
    void leaveDataMode();
    void beginMessageEntry(size_t tpduLength);
    // Resets E, V, Q, +CMEE, +CSCS, the registration report modes and S registers of the current port.
    void resetSettings();
    // "+CREG: ...", "+CGREG: ..." or "+CEREG: ...": with the report mode first for a read, without
    // it unsolicited; location (or tracking area) and access technology in mode 2 while registered.
    std::string registrationReport(RegistrationDomain domain, int mode, bool read) const;

  private:
    struct Task {
        Millis due;
        uint64_t order;
        std::function<void(Modem&)> run;
    };

    // What each port keeps for itself.
    struct Port {
        Settings settings;
        Mode mode = Mode::Command;
        // Lines for this port that wait until it is in command mode.
        std::vector<std::string> waiting;

        // Command line assembly.
        bool sawA = false;
        char typedA = 'A';  // the "A" of the line being assembled, in the case it came in
        bool inLine = false;
        bool overflow = false;
        std::string line;
        std::string lastLine;

        // Message entry after +CMGS.
        size_t entryLength = 0;
        std::string entry;

        // Escape from data mode: "+++" between two guard times of silence.
        Millis lastDataAt = 0;
        int plusCount = 0;
        std::optional<Millis> escapeDue;
    };

    Port& port() { return ports_[active_]; }
    const Port& port() const { return ports_[active_]; }
    void receiveCommandBytes(std::string_view bytes, Output& out);
    void receiveDataBytes(std::string_view bytes);
    void receiveMessageBytes(std::string_view bytes, Output& out);
    void runLine(const std::string& line, Output& out);
    // Runs the commands of a line; the information text and the final result code.
    std::pair<std::string, std::string> execute(std::string_view body);
    // The final result as it follows the information text, in the family's layout.
    std::string finalAfter(const std::string& information, std::string final) const;
    void finishMessageEntry(bool send, Output& out);
    void scheduleStatusReport(const SubmitPdu& submit, int reference);
    // A message or status report for the receive storage: stored now, or held until there is room.
    std::string receiveIntoStorage(const std::string& pdu, bool statusReport);
    void runDueTasks();
    void reportRegistration();
    int guardMillis() const;

    const Family* family_;
    Identity identity_;
    CommandTable commands_;
    Settings defaults_;
    std::vector<Port> ports_;
    size_t active_ = 0;
    size_t controlPort_ = 0;
    SimCard sim_;
    Network network_;
    Phonebook phonebook_;
    MessageStores messages_;
    MessageSettings messageSettings_;
    UssdSettings ussd_;
    PacketSettings packet_;
    Controls controls_;
    std::map<std::string, std::string> vendor_;
    std::function<std::time_t()> wallClock_;

    Millis now_ = 0;
    std::vector<Task> tasks_;
    uint64_t taskOrder_ = 0;
    int lastCircuit_ = -1;
    int lastPacket_ = -1;
    int lastEps_ = -1;
};

}  // namespace modemsim
