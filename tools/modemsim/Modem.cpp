/*
 * Drives the simulated modem from bytes and times that the caller hands in. receive() runs the
 * tasks that are due, passes the bytes to the handler for the port's mode and ends with flush(),
 * which adds waiting unsolicited lines. A finished command line goes to runLine, which applies the
 * scripted rules or lets execute call the command handlers. Ports keep their own settings, line
 * and mode but share SIM, network, storages and tasks; active_ selects the port that handlers see.
 * Delayed work needs the caller to call advance() when nextDeadline() is reached.
 */
#include "tools/modemsim/Modem.h"

#include <algorithm>
#include <tuple>

#include "tools/modemsim/AtCommand.h"
#include "tools/modemsim/SmsPdu.h"
#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEscape = 0x1B;
constexpr std::time_t kDefaultWallTime = 1704110400;  // 2024-01-01 12:00:00 UTC

// Decides by the start of the line whether a scripted busy SIM is answered as +CMS ERROR or +CME
// ERROR.
bool isMessageCommandLine(std::string_view line) {
    std::string upper = toUpper(line);
    return upper.starts_with("AT+CM") || upper.starts_with("AT+CPMS") || upper.starts_with("AT+CSCA");
}

}  // namespace

// At least one port exists, and a control port past the end is pulled back to the last: 2 ports
// with control port 5 give 1. The initializer of controlPort_ reads ports_.size(), so ports_ must
// stay declared before it.
Modem::Modem(const Family& family, size_t portCount, size_t controlPort)
    : family_(&family),
      identity_(family.identity),
      commands_(standardCommands()),
      ports_(std::max<size_t>(portCount, 1)),
      controlPort_(std::min(controlPort, ports_.size() - 1)),
      wallClock_([] { return kDefaultWallTime; }) {
    // Runs on the table already filled with the standard commands, so a family can replace an
    // entry as well as add one.
    if (family.addCommands) family.addCommands(commands_);
    defaults_.style.cmee = 2;
    defaults_.echo = family.quirks.echo;
    // receiveCommandBytes reads registers 3 (line end, 13 is CR) and 5 (backspace, 8), and
    // guardMillis reads 12.
    defaults_.sRegisters = {{0, 0}, {3, 13}, {4, 10}, {5, 8}, {7, 50}, {10, 14}, {12, 50}};
    for (Port& p : ports_) p.settings = defaults_;
    // The first report compares against the state the modem starts in once configured, so the
    // registration a script sets up is not announced as a change.
}

void Modem::resetSettings() { port().settings = defaults_; }

// The callback runs once for the profile and once for each port, so it must have the same effect
// on every call. Changing the profile too lets the new value outlast a reset or a power cycle.
void Modem::changeSettings(const std::function<void(Settings&)>& change) {
    change(defaults_);
    for (Port& p : ports_) change(p.settings);
}

void Modem::powerCycle(Millis now) {
    // Taken as given, whereas receive, advance and lineDropped do not let the time run backwards.
    now_ = now;
    for (Port& p : ports_) {
        p = Port();
        p.settings = defaults_;
    }
    sim_.powerOn();
    network_.powerOn();
    packet_.contexts.clear();
    packet_.attached = true;
    packet_.link = DataLink{};
    vendor_.erase("ndis.state");
    vendor_.erase("qmi.state");
    messages_.readStorage = messages_.writeStorage = messages_.receiveStorage = "SM";
    // The other message settings stay, among them the service centre, the scripted replies and the
    // messages held by the network.
    messageSettings_.indications = {0, 0, 0, 0, 0};
    // Must come before restartRegistration, whose wake-up task would otherwise be wiped as well.
    tasks_.clear();
    // -1 means that no state has been seen yet, so the first one found after power-up is not
    // announced as a change.
    lastCircuit_ = lastPacket_ = lastEps_ = -1;
    restartRegistration();
}

std::optional<Reply> Modem::simNotReadyError(bool messageService) const {
    switch (sim_.state()) {
        case SimState::Ready:
            return std::nullopt;
        case SimState::Absent:
            return messageService ? Reply::cms(cms::kSimNotInserted) : Reply::cme(cme::kSimNotInserted);
        case SimState::Failure:
        case SimState::Blocked:
            return messageService ? Reply::cms(cms::kSimFailure) : Reply::cme(cme::kSimFailure);
        case SimState::PinRequired:
            return messageService ? Reply::cms(cms::kSimPinRequired) : Reply::cme(cme::kSimPinRequired);
        case SimState::PukRequired:
            return messageService ? Reply::cms(cms::kSimPukRequired) : Reply::cme(cme::kSimPukRequired);
        case SimState::NetworkPinRequired:
            return messageService ? Reply::cms(cms::kNotAllowed)
                                  : Reply::cme(cme::kNetworkPersonalisationPinRequired);
    }
    // Reached for a state that the switch does not name.
    return Reply::cme(cme::kPhoneFailure);
}

int Modem::registration(bool packet) const { return network_.registration(simReady(), packet, now_); }

int Modem::registration(RegistrationDomain domain) const {
    std::optional<Tech> tech = network_.currentTech();
    const bool onLte = tech && ratOf(*tech) == Rat::Lte;
    if (domain != RegistrationDomain::Eps) {
        int stat = registration(domain == RegistrationDomain::Packet);
        // Some LTE modems report the attach in +CEREG only.
        return onLte && reg::inService(stat) && network_.lteReportedOnlyInEps() ? reg::kNotRegistered : stat;
    }
    int packet = registration(true);
    // A state that is not in service, such as searching, is passed on whatever the technology.
    if (!reg::inService(packet)) return packet;
    // Registered for packets on GSM or UMTS: not on LTE.
    return onLte ? packet : reg::kNotRegistered;
}

bool Modem::registered() const { return inService(false) || inService(true); }

void Modem::queueUnsolicited(std::string line) { ports_[controlPort_].waiting.push_back(std::move(line)); }

bool Modem::inDataCall() const {
    return std::any_of(ports_.begin(), ports_.end(),
                       [](const Port& p) { return p.mode == Mode::Data || p.mode == Mode::OnlineCommand; });
}

// Ends the call on the first port that holds one. The text waits on that port, not on the control
// port, and the next flush lets it out because the port is back in command mode.
bool Modem::dropCarrier() {
    for (Port& p : ports_) {
        if (p.mode != Mode::Data && p.mode != Mode::OnlineCommand) continue;
        p.mode = Mode::Command;
        p.plusCount = 0;
        p.escapeDue.reset();
        p.waiting.push_back("NO CARRIER");
        return true;
    }
    return false;
}

void Modem::schedule(int delayMillis, std::function<void(Modem&)> task) {
    // A negative delay counts as zero, and the running order number keeps tasks due at the same
    // moment in the order they were scheduled.
    tasks_.push_back({now_ + std::max(0, delayMillis), taskOrder_++, std::move(task)});
}

void Modem::restartRegistration() {
    // Without a delay no search phase begins, and the next flush compares the new state straight
    // away.
    if (network_.registerDelayMillis <= 0) return;
    network_.setSearchingUntil(now_ + network_.registerDelayMillis);
    // Wakes the modem when the search is over so that the new state gets reported.
    schedule(network_.registerDelayMillis, [](Modem&) {});
}

// With +CNMI mt 2 or 3 the message goes straight to the terminal and is not stored. With other
// values it is stored, and storeHeldMessages announces it when mt is 1.
std::string Modem::deliverMessage(const std::string& pdu) {
    const std::array<int, 5>& cnmi = messageSettings_.indications;
    if (cnmi[1] == 2 || cnmi[1] == 3) {
        // Header and PDU form one waiting entry, so no other unsolicited line can come between
        // them.
        queueUnsolicited("+CMT: ," + std::to_string(tpduLengthOf(pdu)) + "\r\n" + toHex(pdu));
        return {};
    }
    return receiveIntoStorage(pdu, false);
}

// Every arrival passes through the held queue, even when there is room, and an empty result means
// that the message was stored or is held.
std::string Modem::receiveIntoStorage(const std::string& pdu, bool statusReport) {
    if (!messages_.find(messages_.receiveStorage)) return "no receive storage";
    auto& held = messageSettings_.heldMessages;
    if (held.size() >= MessageSettings::kMaxHeldMessages) return "the network holds too many messages";
    // Behind what the network already holds, so that messages keep their order.
    held.push_back({pdu, statusReport});
    storeHeldMessages();
    return {};
}

// Moves held messages into the receive storage from the front and stops at the first that does not
// fit, which stays in front for the next call. The +CNMI values are those in force when a message
// is stored, not when it arrived.
void Modem::storeHeldMessages() {
    MessageStorage* storage = messages_.find(messages_.receiveStorage);
    auto& held = messageSettings_.heldMessages;
    const std::array<int, 5>& cnmi = messageSettings_.indications;
    while (storage && !held.empty()) {
        std::optional<int> index = storage->store(StoredMessage{msgstat::kReceivedUnread, held.front().pdu});
        if (!index) return;
        const std::string where = "\"" + messages_.receiveStorage + "\"," + std::to_string(*index);
        // Status reports are announced when ds is 2, ordinary messages when mt is 1; otherwise the
        // message is stored without notice.
        if (held.front().statusReport ? cnmi[3] == 2 : cnmi[1] == 1)
            queueUnsolicited((held.front().statusReport ? "+CDSI: " : "+CMTI: ") + where);
        held.pop_front();
    }
}

void Modem::enterDataMode() {
    Port& p = port();
    p.mode = Mode::Data;
    // Counts as traffic, so a full guard time must pass after the connection before a "+" can
    // start the escape.
    p.lastDataAt = now_;
    p.plusCount = 0;
    p.escapeDue.reset();
}

void Modem::leaveDataMode() {
    Port& p = port();
    p.mode = Mode::Command;
    p.plusCount = 0;
    p.escapeDue.reset();
}

void Modem::beginMessageEntry(size_t tpduLength) {
    Port& p = port();
    p.mode = Mode::MessageEntry;
    p.entryLength = tpduLength;
    p.entry.clear();
}

// S12 counts fiftieths of a second, so its usual 50 gives 50 * 20 = 1000 ms. A missing register
// counts as 50.
int Modem::guardMillis() const {
    const auto& registers = port().settings.sRegisters;
    auto it = registers.find(12);
    return (it != registers.end() ? it->second : 50) * 20;
}

Output Modem::receive(size_t portIndex, std::string_view bytes, Millis now) {
    now_ = std::max(now_, now);
    Output out;
    // Runs before the mode is looked at, because a due task may end a call and so change how these
    // bytes must be read.
    runDueTasks();
    // A port number past the end is treated as the last port.
    active_ = std::min(portIndex, ports_.size() - 1);
    out.port = active_;
    switch (port().mode) {
        case Mode::Data:
            receiveDataBytes(bytes);
            break;
        case Mode::MessageEntry:
            receiveMessageBytes(bytes, out);
            break;
        case Mode::Command:
        case Mode::OnlineCommand:
            receiveCommandBytes(bytes, out);
            break;
    }
    // Comes last so that unsolicited lines follow the answer to the command instead of splitting
    // it.
    out.append(flush());
    return out;
}

// Assembles command lines byte by byte. The mode is checked again before each byte because a line
// run from this same buffer may have entered data mode or message entry; the remaining bytes then
// belong to that handler.
void Modem::receiveCommandBytes(std::string_view bytes, Output& out) {
    Port& p = port();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (p.mode == Mode::MessageEntry) {
            receiveMessageBytes(bytes.substr(i), out);
            return;
        }
        if (p.mode == Mode::Data) {
            receiveDataBytes(bytes.substr(i));
            return;
        }
        char c = bytes[i];
        if (p.settings.echo) out.write(std::string_view(&c, 1));
        // Looked up for each byte, since a command earlier in the buffer may have changed the
        // registers.
        char lineEnd = static_cast<char>(p.settings.sRegisters[3]);
        char backspace = static_cast<char>(p.settings.sRegisters[5]);
        if (!p.inLine) {
            bool isA = c == 'A' || c == 'a';
            // A line starts at an "A" directly followed by "T" in either case, and whatever comes
            // before is ignored: "xAAT" still starts one, because the second "A" keeps sawA set.
            if (p.sawA && (c == 'T' || c == 't')) {
                p.inLine = true;
                p.overflow = false;
                // The line is kept as typed: the log shows what the terminal sent.
                p.line = {p.typedA, c};
                p.sawA = false;
            } else if (p.sawA && c == '/') {
                // "A/" repeats the last line at once, without waiting for a line end.
                p.sawA = false;
                if (!p.lastLine.empty()) runLine(p.lastLine, out);
            } else {
                p.sawA = isA;
                if (isA) p.typedA = c;
            }
            continue;
        }
        if (c == lineEnd) {
            p.inLine = false;
            std::string line = std::move(p.line);
            // A moved-from string has no specified content, so it is emptied explicitly.
            p.line.clear();
            // An overlong line is logged and refused but does not become lastLine, so "A/" still
            // repeats the line before it.
            if (p.overflow) {
                out.receivedLines.push_back(line);
                out.write(formatFinal(p.settings.style, Final::Error, 0));
                continue;
            }
            p.lastLine = line;
            runLine(line, out);
        } else if (c == backspace) {
            // The leading "AT" cannot be erased; runLine relies on it when it cuts off the first
            // two characters.
            if (p.line.size() > 2) p.line.pop_back();
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Line feeds and other control characters are not part of a command.
        } else if (p.line.size() < kMaxLineLength) {
            p.line.push_back(c);
        } else {
            // Stays set until the next line starts, so deleting characters afterwards does not
            // rescue the line.
            p.overflow = true;
        }
    }
}

// Watches for "+++" between two guard times. With a guard of 1000 ms and the last traffic at 5000,
// "+++" at 6000 sets escapeDue to 7000, and advance(7000) then switches to online command mode.
// Any byte after the third "+", even a fourth "+", cancels the escape.
void Modem::receiveDataBytes(std::string_view bytes) {
    // Traffic of the data call is absorbed; only the escape sequence matters here.
    Port& p = port();
    for (char c : bytes) {
        bool quietBefore = now_ - p.lastDataAt >= guardMillis();
        // Silence is required before the first "+" alone; the second and third may follow at once.
        if (c == '+' && p.plusCount < 3 && (p.plusCount > 0 || quietBefore)) {
            ++p.plusCount;
            if (p.plusCount == 3) p.escapeDue = now_ + guardMillis();
        } else {
            p.plusCount = 0;
            p.escapeDue.reset();
        }
        p.lastDataAt = now_;
    }
}

void Modem::receiveMessageBytes(std::string_view bytes, Output& out) {
    Port& p = port();
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == kCtrlZ || c == kEscape) {
            finishMessageEntry(c == kCtrlZ, out);
            // The mode is Command again by now, so bytes after the end mark are read as a new
            // command line.
            receiveCommandBytes(bytes.substr(i + 1), out);
            return;
        }
        if (p.settings.echo) out.write(std::string_view(&c, 1));
        if (c == '\r' || c == '\n') continue;
        if (c == static_cast<char>(p.settings.sRegisters[5])) {
            if (!p.entry.empty()) p.entry.pop_back();
            continue;
        }
        // Lets in one character beyond the limit, 1025 in all, so that finishMessageEntry can tell
        // an overlong entry from one that just fits.
        if (p.entry.size() <= kMaxPduInput) p.entry.push_back(c);
    }
}

// Ends the entry and writes its result. ESC answers OK and sends nothing. For Ctrl-Z the checks
// run in order: a valid PDU that fits the announced length, a known service centre, then
// registration; the first that fails decides the +CMS error.
void Modem::finishMessageEntry(bool send, Output& out) {
    Port& p = port();
    p.mode = Mode::Command;
    const std::string& entry = p.entry;
    std::string typed = entry.size() > kMaxPduInput ? entry.substr(0, kMaxPduInput) : entry;
    out.receivedLines.push_back(typed + (send ? "^Z" : "<ESC>"));
    Reply reply = Reply::ok();
    if (send) {
        std::optional<std::string> pdu = entry.size() <= kMaxPduInput ? fromHex(entry) : std::nullopt;
        std::optional<SubmitPdu> submit = pdu ? parseSubmit(*pdu, p.entryLength) : std::nullopt;
        if (!submit) {
            reply = Reply::cms(cms::kInvalidPduParameter);
        } else if (submit->smsc.empty() && messageSettings_.centre.empty()) {
            reply = Reply::cms(cms::kSmscAddressUnknown);
        } else if (!registered()) {
            reply = Reply::cms(cms::kNoNetworkService);
        } else {
            int reference = messageSettings_.nextReference;
            // The reference is a single octet, so 255 is followed by 0.
            messageSettings_.nextReference = (reference + 1) % 256;
            reply = Reply::info("+CMGS: " + std::to_string(reference));
            messageSettings_.sentPdus.push_back(*pdu);
            if (messageSettings_.sentPdus.size() > MessageSettings::kMaxSentPdus)
                messageSettings_.sentPdus.pop_front();
            if (submit->statusReportRequest) scheduleStatusReport(*submit, reference);
            std::string destination = submit->destination;
            auto replyIt = messageSettings_.autoReplies.find(destination);
            if (replyIt != messageSettings_.autoReplies.end()) {
                std::string text = replyIt->second;
                // The task keeps copies because submit is gone when it runs. With delay 0 it runs
                // in the flush that ends this receive call, so the reply arrives after the +CMGS
                // answer.
                schedule(0, [destination, text](Modem& modem) {
                    std::optional<DeliverPdu> deliver =
                        deliverOfText(modem.messageSettings().centre, destination, text, modem.wallTime());
                    if (deliver) modem.deliverMessage(composeDeliver(*deliver));
                });
            }
        }
    }
    // entry refers to this string, so it may be cleared only after its last use above.
    p.entry.clear();
    std::string information = formatInformation(p.settings.style, reply.lines);
    out.write(information + finalAfter(information, formatFinal(p.settings.style, reply.final, reply.code)));
}

// The submission time is taken now and the discharge time when the task runs. The lambda is
// mutable because it completes its own copy of the report.
void Modem::scheduleStatusReport(const SubmitPdu& submit, int reference) {
    StatusReportPdu report;
    report.smsc = submit.smsc.empty() ? messageSettings_.centre : submit.smsc;
    report.reference = reference;
    report.recipient = submit.destination;
    report.submitted = wallTime();
    auto status = messageSettings_.reportStatuses.find(submit.destination);
    if (status != messageSettings_.reportStatuses.end()) report.status = status->second;
    schedule(messageSettings_.reportDelayMillis, [report](Modem& modem) mutable {
        report.discharged = modem.wallTime();
        modem.receiveIntoStorage(composeStatusReport(report), true);
    });
}

// Runs one line under the scripted rules that match it. Hang-up comes first, then silence, busy,
// error and a fixed reply; in each of these cases the command is not executed and changes nothing
// in the modem. Delays, chunks and unsolicited lines apply to whichever answer remains.
void Modem::runLine(const std::string& line, Output& out) {
    out.receivedLines.push_back(line);
    std::vector<Rule> rules = controls_.take(line);
    auto has = [&rules](Rule::Kind kind) {
        return std::any_of(rules.begin(), rules.end(), [kind](const Rule& r) { return r.kind == kind; });
    };
    if (has(Rule::Kind::HangUp)) {
        out.hangUp();
        return;
    }
    if (has(Rule::Kind::Silence)) return;

    std::string body;
    std::string final;
    bool raw = false;
    const ResultStyle& style = port().settings.style;
    if (has(Rule::Kind::Busy)) {
        final = formatFinal(style, isMessageCommandLine(line) ? Final::CmsError : Final::CmeError,
                            isMessageCommandLine(line) ? cms::kSimBusy : cme::kSimBusy);
    } else if (has(Rule::Kind::Error)) {
        final = formatFinal(style, Final::CmeError, cme::kNotSupported);
    } else if (has(Rule::Kind::Reply)) {
        raw = true;
    } else {
        std::tie(body, final) = execute(std::string_view(line).substr(2));
    }

    std::string answer;
    int delay = 0;
    for (const Rule& rule : rules) {
        // Several delays add up to one pause before the answer: 200 and 300 give 500 ms.
        if (rule.kind == Rule::Kind::Delay) delay += rule.millis;
        if (rule.kind == Rule::Kind::Reply && raw) answer += rule.text;
        // Injected text lands between the information text and the final result; with a fixed
        // reply it is not used.
        if (rule.kind == Rule::Kind::Inject) body += rule.text;
    }
    if (!raw) answer = body + final;
    out.pause(delay);
    const Rule* chunks = nullptr;
    for (const Rule& rule : rules)
        if (rule.kind == Rule::Kind::Chunks && rule.size > 0) chunks = &rule;
    if (chunks) {
        // An answer of 10 bytes with size 4 goes out as 4, 4 and 2, with a pause before the second
        // and the third piece.
        for (size_t at = 0; at < answer.size(); at += chunks->size) {
            if (at > 0) out.pause(chunks->millis);
            out.write(std::string_view(answer).substr(at, chunks->size));
        }
    } else {
        out.write(answer);
    }
    // These lines go out on the port that ran the command and bypass the waiting queue.
    for (const Rule& rule : rules) {
        if (rule.kind != Rule::Kind::Unsolicited) continue;
        out.pause(rule.millis);
        out.write(formatUnsolicited(port().settings.style, rule.text));
    }
}

// Runs the commands of a line in order and stops at the first whose result is not OK. What earlier
// commands did stays done and their information text is kept, but the line gets one final result,
// that of the last command run.
std::pair<std::string, std::string> Modem::execute(std::string_view body) {
    std::optional<std::vector<AtCommand>> commands = parseCommandLine(body);
    if (!commands) return {{}, formatFinal(port().settings.style, Final::CmeError, cme::kNotSupported)};
    std::string information;
    Reply last = Reply::ok();
    for (const AtCommand& command : *commands) {
        // S registers share one table entry, so S3 and S12 both reach the handler stored under
        // "S", which gets the full name in the command.
        auto it = commands_.find(command.name.starts_with("S") ? "S" : command.name);
        Reply reply = it != commands_.end() ? it->second(*this, command) : Reply::cme(cme::kNotSupported);
        // A command may change the style (ATV0), so each answer takes the settings it finds.
        information += formatInformation(port().settings.style, reply.lines);
        last = reply;
        if (reply.final != Final::Ok) break;
    }
    return {information, finalAfter(information, formatFinal(port().settings.style, last.final, last.code))};
}

std::string Modem::finalAfter(const std::string& information, std::string final) const {
    // Where the family wants no blank line, "\r\nOK\r\n" becomes "OK\r\n" after information text.
    // A result that stands alone, or does not start with that pair, stays whole.
    if (!information.empty() && !family_->quirks.blankLineBeforeResult && final.starts_with("\r\n"))
        final.erase(0, 2);
    return final;
}

// Completes escapes whose second guard time is over, then lets flush run the due tasks. It must be
// called at the deadline before later bytes are passed in, since a byte received in data mode
// cancels a pending escape.
Output Modem::advance(Millis now) {
    now_ = std::max(now_, now);
    Output out;
    for (size_t i = 0; i < ports_.size(); ++i) {
        Port& p = ports_[i];
        if (p.mode != Mode::Data || !p.escapeDue || now_ < *p.escapeDue) continue;
        p.mode = Mode::OnlineCommand;
        p.plusCount = 0;
        p.escapeDue.reset();
        out.port = i;
        out.write(formatFinal(p.settings.style, Final::Ok, 0));
    }
    out.append(flush());
    return out;
}

void Modem::runDueTasks() {
    // Timed work (network answers, reports) speaks to the control port, in its character set.
    size_t commandPort = active_;
    active_ = controlPort_;
    // Searches afresh on each turn because a task may schedule others, and those already due run
    // in the same pass.
    while (true) {
        auto due = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == tasks_.end() || due->due > now_) break;
        std::function<void(Modem&)> run = std::move(due->run);
        // The task is moved out and erased before it runs, because scheduling from inside it may
        // reallocate the vector and invalidate the iterator.
        tasks_.erase(due);
        run(*this);
    }
    active_ = commandPort;
}

// The earliest task or pending escape; none when nothing is waiting for time to pass.
std::optional<Modem::Millis> Modem::nextDeadline() const {
    std::optional<Millis> next;
    for (const Task& task : tasks_)
        if (!next || task.due < *next) next = task.due;
    for (const Port& p : ports_)
        if (p.mode == Mode::Data && p.escapeDue && (!next || *p.escapeDue < *next)) next = p.escapeDue;
    return next;
}

// Waiting unsolicited lines, the port's settings and the line kept for "A/" survive, and so do
// scheduled tasks.
Output Modem::lineDropped(size_t portIndex, Millis now) {
    now_ = std::max(now_, now);
    Port& p = ports_.at(portIndex);
    p.mode = Mode::Command;
    p.plusCount = 0;
    p.escapeDue.reset();
    p.sawA = p.inLine = false;
    p.line.clear();
    p.entry.clear();
    return {};
}

// The order matters: tasks may change the registration, the report then queues lines about it, and
// the loop writes them out. Ports in data mode or message entry keep their lines for a later
// flush.
Output Modem::flush() {
    runDueTasks();
    reportRegistration();
    Output out;
    for (size_t i = 0; i < ports_.size(); ++i) {
        Port& p = ports_[i];
        if (p.mode != Mode::Command && p.mode != Mode::OnlineCommand) continue;
        out.port = i;
        for (const std::string& line : p.waiting) out.write(formatUnsolicited(p.settings.style, line));
        p.waiting.clear();
    }
    return out;
}

// While registered at home in mode 2, a read gives +CREG: 2,1,"1A2B","00C3D4E5" and the access
// technology; the unsolicited form leaves out the leading 2.
std::string Modem::registrationReport(RegistrationDomain domain, int mode, bool read) const {
    int stat = registration(domain);
    std::string line = domain == RegistrationDomain::Circuit  ? "+CREG: "
                       : domain == RegistrationDomain::Packet ? "+CGREG: "
                                                              : "+CEREG: ";
    if (read) line += std::to_string(mode) + ",";
    line += std::to_string(stat);
    if (mode != 2 || !reg::inService(stat)) return line;
    std::optional<Tech> tech = network_.currentTech();
    int act = tech ? accessTechnology(*tech, network_.detailedAccessTechnology()) : 0;
    // Location area (or tracking area on LTE) and cell.
    auto field = [this](const char* hex) {
        return family_->quirks.quotedLocation ? "\"" + std::string(hex) + "\"" : std::string(hex);
    };
    return line + "," + field("1A2B") + "," + field("00C3D4E5") + "," + std::to_string(act);
}

void Modem::reportRegistration() {
    // Reports go to the control port, as that port's report modes ask.
    const Settings& control = ports_[controlPort_].settings;
    auto report = [&](RegistrationDomain domain, int& last, int mode) {
        int stat = registration(domain);
        if (last >= 0 && stat != last && mode > 0) queueUnsolicited(registrationReport(domain, mode, false));
        // Remembered even while reports are off, so switching them on later does not announce an
        // old change.
        last = stat;
    };
    report(RegistrationDomain::Circuit, lastCircuit_, control.cregMode);
    report(RegistrationDomain::Packet, lastPacket_, control.cgregMode);
    report(RegistrationDomain::Eps, lastEps_, control.ceregMode);
}

}  // namespace modemsim
