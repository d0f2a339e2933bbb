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

bool isMessageCommandLine(std::string_view line) {
    std::string upper = toUpper(line);
    return upper.starts_with("AT+CM") || upper.starts_with("AT+CPMS") || upper.starts_with("AT+CSCA");
}

}  // namespace

Modem::Modem(const Family& family)
    : family_(&family),
      identity_(family.identity),
      commands_(standardCommands()),
      wallClock_([] { return kDefaultWallTime; }) {
    if (family.addCommands) family.addCommands(commands_);
    defaults_.style.cmee = 2;
    defaults_.sRegisters = {{0, 0}, {3, 13}, {4, 10}, {5, 8}, {7, 50}, {10, 14}, {12, 50}};
    resetSettings();
    reportRegistration();
}

void Modem::resetSettings() { settings_ = defaults_; }

void Modem::powerCycle(Millis now) {
    now_ = now;
    mode_ = Mode::Command;
    resetSettings();
    sim_.powerOn();
    network_.powerOn();
    packet_.contexts.clear();
    packet_.attached = true;
    messages_.readStorage = messages_.writeStorage = messages_.receiveStorage = "SM";
    messageSettings_.indications = {0, 0, 0, 0, 0};
    unsolicited_.clear();
    tasks_.clear();
    sawA_ = inLine_ = overflow_ = false;
    line_.clear();
    entry_.clear();
    plusCount_ = 0;
    escapeDue_.reset();
    lastCircuit_ = lastPacket_ = -1;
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
    return Reply::cme(cme::kPhoneFailure);
}

int Modem::registration(bool packet) const { return network_.registration(simReady(), packet, now_); }

bool Modem::registered() const { return inService(false) || inService(true); }

void Modem::queueUnsolicited(std::string line) { unsolicited_.push_back(std::move(line)); }

void Modem::schedule(int delayMillis, std::function<void(Modem&)> task) {
    tasks_.push_back({now_ + std::max(0, delayMillis), taskOrder_++, std::move(task)});
}

void Modem::restartRegistration() {
    if (network_.registerDelayMillis <= 0) return;
    network_.setSearchingUntil(now_ + network_.registerDelayMillis);
    // Wakes the modem when the search is over so that the new state gets reported.
    schedule(network_.registerDelayMillis, [](Modem&) {});
}

std::string Modem::deliverMessage(const std::string& pdu) {
    const std::array<int, 5>& cnmi = messageSettings_.indications;
    if (cnmi[1] == 2 || cnmi[1] == 3) {
        queueUnsolicited("+CMT: ," + std::to_string(tpduLengthOf(pdu)) + "\r\n" + toHex(pdu));
        return {};
    }
    MessageStorage* storage = messages_.find(messages_.receiveStorage);
    if (!storage) return "no receive storage";
    std::optional<int> index = storage->store(StoredMessage{msgstat::kReceivedUnread, pdu});
    if (!index) return "message storage full";
    if (cnmi[1] == 1)
        queueUnsolicited("+CMTI: \"" + messages_.receiveStorage + "\"," + std::to_string(*index));
    return {};
}

void Modem::enterDataMode() {
    mode_ = Mode::Data;
    lastDataAt_ = now_;
    plusCount_ = 0;
    escapeDue_.reset();
}

void Modem::leaveDataMode() {
    mode_ = Mode::Command;
    plusCount_ = 0;
    escapeDue_.reset();
}

void Modem::beginMessageEntry(size_t tpduLength) {
    mode_ = Mode::MessageEntry;
    entryLength_ = tpduLength;
    entry_.clear();
}

int Modem::guardMillis() const {
    auto it = settings_.sRegisters.find(12);
    return (it != settings_.sRegisters.end() ? it->second : 50) * 20;
}

Output Modem::receive(std::string_view bytes, Millis now) {
    now_ = std::max(now_, now);
    Output out;
    runDueTasks();
    switch (mode_) {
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
    out.append(flush());
    return out;
}

void Modem::receiveCommandBytes(std::string_view bytes, Output& out) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (mode_ == Mode::MessageEntry) {
            receiveMessageBytes(bytes.substr(i), out);
            return;
        }
        if (mode_ == Mode::Data) {
            receiveDataBytes(bytes.substr(i));
            return;
        }
        char c = bytes[i];
        if (settings_.echo) out.write(std::string_view(&c, 1));
        char lineEnd = static_cast<char>(settings_.sRegisters[3]);
        char backspace = static_cast<char>(settings_.sRegisters[5]);
        if (!inLine_) {
            bool isA = c == 'A' || c == 'a';
            if (sawA_ && (c == 'T' || c == 't')) {
                inLine_ = true;
                overflow_ = false;
                // The line is kept as typed: the log shows what the terminal sent.
                line_ = {typedA_, c};
                sawA_ = false;
            } else if (sawA_ && c == '/') {
                sawA_ = false;
                if (!lastLine_.empty()) runLine(lastLine_, out);
            } else {
                sawA_ = isA;
                if (isA) typedA_ = c;
            }
            continue;
        }
        if (c == lineEnd) {
            inLine_ = false;
            std::string line = std::move(line_);
            line_.clear();
            if (overflow_) {
                out.receivedLines.push_back(line);
                out.write(formatFinal(settings_.style, Final::Error, 0));
                continue;
            }
            lastLine_ = line;
            runLine(line, out);
        } else if (c == backspace) {
            if (line_.size() > 2) line_.pop_back();
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Line feeds and other control characters are not part of a command.
        } else if (line_.size() < kMaxLineLength) {
            line_.push_back(c);
        } else {
            overflow_ = true;
        }
    }
}

void Modem::receiveDataBytes(std::string_view bytes) {
    // Traffic of the data call is absorbed; only the escape sequence matters here.
    for (char c : bytes) {
        bool quietBefore = now_ - lastDataAt_ >= guardMillis();
        if (c == '+' && plusCount_ < 3 && (plusCount_ > 0 || quietBefore)) {
            ++plusCount_;
            if (plusCount_ == 3) escapeDue_ = now_ + guardMillis();
        } else {
            plusCount_ = 0;
            escapeDue_.reset();
        }
        lastDataAt_ = now_;
    }
}

void Modem::receiveMessageBytes(std::string_view bytes, Output& out) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == kCtrlZ || c == kEscape) {
            finishMessageEntry(c == kCtrlZ, out);
            receiveCommandBytes(bytes.substr(i + 1), out);
            return;
        }
        if (settings_.echo) out.write(std::string_view(&c, 1));
        if (c == '\r' || c == '\n') continue;
        if (c == static_cast<char>(settings_.sRegisters[5])) {
            if (!entry_.empty()) entry_.pop_back();
            continue;
        }
        if (entry_.size() <= kMaxPduInput) entry_.push_back(c);
    }
}

void Modem::finishMessageEntry(bool send, Output& out) {
    mode_ = Mode::Command;
    std::string typed = entry_.size() > kMaxPduInput ? entry_.substr(0, kMaxPduInput) : entry_;
    out.receivedLines.push_back(typed + (send ? "^Z" : "<ESC>"));
    Reply reply = Reply::ok();
    if (send) {
        std::optional<std::string> pdu = entry_.size() <= kMaxPduInput ? fromHex(entry_) : std::nullopt;
        std::optional<SubmitPdu> submit = pdu ? parseSubmit(*pdu, entryLength_) : std::nullopt;
        if (!submit) {
            reply = Reply::cms(cms::kInvalidPduParameter);
        } else if (submit->smsc.empty() && messageSettings_.centre.empty()) {
            reply = Reply::cms(cms::kSmscAddressUnknown);
        } else if (!registered()) {
            reply = Reply::cms(cms::kNoNetworkService);
        } else {
            int reference = messageSettings_.nextReference;
            messageSettings_.nextReference = (reference + 1) % 256;
            reply = Reply::info("+CMGS: " + std::to_string(reference));
            std::string destination = submit->destination;
            auto replyIt = messageSettings_.autoReplies.find(destination);
            if (replyIt != messageSettings_.autoReplies.end()) {
                std::string text = replyIt->second;
                schedule(0, [destination, text](Modem& modem) {
                    std::optional<DeliverPdu> deliver =
                        deliverOfText(modem.messageSettings().centre, destination, text, modem.wallTime());
                    if (deliver) modem.deliverMessage(composeDeliver(*deliver));
                });
            }
        }
    }
    entry_.clear();
    out.write(formatInformation(settings_.style, reply.lines));
    out.write(formatFinal(settings_.style, reply.final, reply.code));
}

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
    if (has(Rule::Kind::Busy)) {
        final = formatFinal(settings_.style, isMessageCommandLine(line) ? Final::CmsError : Final::CmeError,
                            isMessageCommandLine(line) ? cms::kSimBusy : cme::kSimBusy);
    } else if (has(Rule::Kind::Error)) {
        final = formatFinal(settings_.style, Final::CmeError, cme::kNotSupported);
    } else if (has(Rule::Kind::Reply)) {
        raw = true;
    } else {
        std::tie(body, final) = execute(std::string_view(line).substr(2));
    }

    std::string answer;
    int delay = 0;
    for (const Rule& rule : rules) {
        if (rule.kind == Rule::Kind::Delay) delay += rule.millis;
        if (rule.kind == Rule::Kind::Reply && raw) answer += rule.text;
        if (rule.kind == Rule::Kind::Inject) body += rule.text;
    }
    if (!raw) answer = body + final;
    out.pause(delay);
    const Rule* chunks = nullptr;
    for (const Rule& rule : rules)
        if (rule.kind == Rule::Kind::Chunks && rule.size > 0) chunks = &rule;
    if (chunks) {
        for (size_t at = 0; at < answer.size(); at += chunks->size) {
            if (at > 0) out.pause(chunks->millis);
            out.write(std::string_view(answer).substr(at, chunks->size));
        }
    } else {
        out.write(answer);
    }
    for (const Rule& rule : rules) {
        if (rule.kind != Rule::Kind::Unsolicited) continue;
        out.pause(rule.millis);
        out.write(formatUnsolicited(settings_.style, rule.text));
    }
}

std::pair<std::string, std::string> Modem::execute(std::string_view body) {
    std::optional<std::vector<AtCommand>> commands = parseCommandLine(body);
    if (!commands) return {{}, formatFinal(settings_.style, Final::CmeError, cme::kNotSupported)};
    std::string information;
    Reply last = Reply::ok();
    for (const AtCommand& command : *commands) {
        auto it = commands_.find(command.name.starts_with("S") ? "S" : command.name);
        Reply reply = it != commands_.end() ? it->second(*this, command) : Reply::cme(cme::kNotSupported);
        information += formatInformation(settings_.style, reply.lines);
        last = reply;
        if (reply.final != Final::Ok) break;
    }
    return {information, formatFinal(settings_.style, last.final, last.code)};
}

Output Modem::advance(Millis now) {
    now_ = std::max(now_, now);
    Output out;
    if (mode_ == Mode::Data && escapeDue_ && now_ >= *escapeDue_) {
        mode_ = Mode::OnlineCommand;
        plusCount_ = 0;
        escapeDue_.reset();
        out.write(formatFinal(settings_.style, Final::Ok, 0));
    }
    out.append(flush());
    return out;
}

void Modem::runDueTasks() {
    while (true) {
        auto due = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == tasks_.end() || due->due > now_) return;
        std::function<void(Modem&)> run = std::move(due->run);
        tasks_.erase(due);
        run(*this);
    }
}

std::optional<Modem::Millis> Modem::nextDeadline() const {
    std::optional<Millis> next;
    for (const Task& task : tasks_)
        if (!next || task.due < *next) next = task.due;
    if (mode_ == Mode::Data && escapeDue_ && (!next || *escapeDue_ < *next)) next = escapeDue_;
    return next;
}

Output Modem::lineDropped(Millis now) {
    now_ = std::max(now_, now);
    if (mode_ != Mode::Command) leaveDataMode();
    sawA_ = inLine_ = false;
    line_.clear();
    entry_.clear();
    return {};
}

Output Modem::flush() {
    runDueTasks();
    reportRegistration();
    Output out;
    if (mode_ != Mode::Command && mode_ != Mode::OnlineCommand) return out;
    for (const std::string& line : unsolicited_) out.write(formatUnsolicited(settings_.style, line));
    unsolicited_.clear();
    return out;
}

std::string Modem::registrationReport(bool packet, int mode, bool read) const {
    int stat = registration(packet);
    std::string line = packet ? "+CGREG: " : "+CREG: ";
    if (read) line += std::to_string(mode) + ",";
    if (mode == 2 && reg::inService(stat)) {
        std::optional<Tech> tech = network_.currentTech();
        int act = tech ? accessTechnology(*tech, network_.detailedAccessTechnology()) : 0;
        return line + std::to_string(stat) + ",\"1A2B\",\"00C3D4E5\"," + std::to_string(act);
    }
    return line + std::to_string(stat);
}

void Modem::reportRegistration() {
    int circuit = registration(false);
    int packetStat = registration(true);
    if (lastCircuit_ >= 0 && circuit != lastCircuit_ && settings_.cregMode > 0)
        queueUnsolicited(registrationReport(false, settings_.cregMode, false));
    if (lastPacket_ >= 0 && packetStat != lastPacket_ && settings_.cgregMode > 0)
        queueUnsolicited(registrationReport(true, settings_.cgregMode, false));
    lastCircuit_ = circuit;
    lastPacket_ = packetStat;
}

}  // namespace modemsim
