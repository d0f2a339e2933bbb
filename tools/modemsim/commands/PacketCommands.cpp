// Packet data: contexts, attach, and the dial-up call (ATD*99#) with its hang-up and return.
#include <cctype>

#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/Text.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

// Answers the AT commands that set up and drive a simulated packet connection. The handlers share
// the state behind modem.packet(): defined contexts and the attach flag are stored there by their
// Set forms, then checked when a dial string arrives. A successful dial moves the modem from
// Command mode into data mode; hang-up and return act on OnlineCommand mode, the first ending the
// call and the second resuming it. The handlers become reachable through the table filled at the
// end.
constexpr long kMaxContext = 16;
constexpr size_t kMaxApnLength = 100;

bool isValidApn(const std::string& apn) {
    if (apn.size() > kMaxApnLength) return false;
    for (char c : apn)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return true;
}

// Works on a reference to the modem's own map, so a Set lasts beyond the command. The map is
// ordered by context number, which also gives the order of the Read lines.
Reply contexts(Modem& modem, const AtCommand& command) {
    std::map<int, PdpContext>& defined = modem.packet().contexts;
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply{{"+CGDCONT: (1-16),\"IP\",,,(0-2),(0-4)", "+CGDCONT: (1-16),\"IPV6\",,,(0-2),(0-4)",
                          "+CGDCONT: (1-16),\"IPV4V6\",,,(0-2),(0-4)"},
                         Final::Ok,
                         0};
        case AtCommand::Form::Read: {
            Reply reply;
            for (const auto& [cid, context] : defined)
                reply.lines.push_back("+CGDCONT: " + std::to_string(cid) + "," + quoted(context.type) + "," +
                                      quoted(context.apn) + ",\"0.0.0.0\",0,0");
            return reply;
        }
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    std::optional<long> cid = params ? params->number(0, 1, kMaxContext) : std::nullopt;
    if (!cid) return badParameters();
    // A context number alone deletes: "+CGDCONT=3" removes context 3, and removing one that isn't
    // defined still ends in OK.
    if (params->size() == 1) {
        defined.erase(static_cast<int>(*cid));
        return Reply::ok();
    }
    std::string type = toUpper(params->text(1));
    if (type != "IP" && type != "IPV6" && type != "IPV4V6" && type != "PPP") return badParameters();
    std::string apn = params->text(2);
    // An empty APN passes. Validation ends before the assignment, so a refused command leaves the
    // earlier definition in place.
    if (!isValidApn(apn)) return badParameters();
    defined[static_cast<int>(*cid)] = PdpContext{type, apn};
    return Reply::ok();
}

Reply attach(Modem& modem, const AtCommand& command) {
    PacketSettings& packet = modem.packet();
    // The reported state joins the stored wish with the current service, and is worked out anew on
    // each call. Loss of service therefore reads as 0 without clearing the flag.
    auto attached = [&modem, &packet] { return packet.attached && modem.inService(true); };
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CGATT: (0,1)");
        case AtCommand::Form::Read:
            return Reply::info(std::string("+CGATT: ") + (attached() ? "1" : "0"));
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    std::optional<long> state = params ? params->number(0, 0, 1) : std::nullopt;
    if (!state) return badParameters();
    packet.attached = *state == 1;
    // The flag stays set even when this error is returned, so a later Read gives 1 once service is
    // there.
    if (packet.attached && !attached()) return Reply::cme(cme::kNoNetworkService);
    return Reply::ok();
}

// The context of a packet dial string "*99[*[addr][*[L2P][*[cid]]]]#": 0 for the default one,
// none when the string is not a packet call.
std::optional<int> packetContextOf(std::string dial) {
    // For "T*99***1#" the T goes first, inner becomes "***1", and the split gives three empty
    // fields and "1", so the result is 1.
    if (!dial.empty() && (dial.front() == 'T' || dial.front() == 'P')) dial.erase(0, 1);
    if (!dial.starts_with("*99") || !dial.ends_with("#")) return std::nullopt;
    std::string inner = dial.substr(3, dial.size() - 4);
    std::vector<std::string> fields;
    size_t start = 0;
    // The <= keeps the empty field after a trailing star. An empty inner, as in "*99#", gives no
    // fields and ends as context 0.
    while (start <= inner.size() && !inner.empty()) {
        size_t star = inner.find('*', start);
        if (star == std::string::npos) star = inner.size();
        fields.push_back(inner.substr(start, star - start));
        start = star + 1;
    }
    // Text directly after "*99" means another number: "*991#" is refused here.
    if (!fields.empty() && !fields.front().empty()) return std::nullopt;
    if (fields.size() < 4 || fields[3].empty()) return 0;
    // Two digits at most keep stoi within range; whether the context exists is left to dial.
    if (fields.size() > 4 || fields[3].size() > 2 || !isDigits(fields[3])) return std::nullopt;
    return std::stoi(fields[3]);
}

Reply dial(Modem& modem, const AtCommand& command) {
    if (modem.mode() != Modem::Mode::Command) return Reply::error();
    std::optional<int> cid = packetContextOf(command.args);
    if (!cid) return Reply::noCarrier();
    if (!modem.packet().attached || !modem.inService(true)) return Reply::noCarrier();
    // One packet call at a time, whichever port holds it.
    if (modem.inDataCall()) return Reply::noCarrier();
    // Context 0 is the default and needs no definition, while a numbered one must have been stored
    // by +CGDCONT.
    if (*cid != 0 && !modem.packet().contexts.count(*cid)) return Reply::noCarrier();
    modem.enterDataMode();
    return Reply::connect();
}

Reply hangUp(Modem& modem, const AtCommand& command) {
    if (!basicValue(command, 0)) return Reply::error();
    // In Command mode there is no call to end, and the answer is still OK.
    if (modem.mode() == Modem::Mode::OnlineCommand) modem.leaveDataMode();
    return Reply::ok();
}

Reply returnOnline(Modem& modem, const AtCommand& command) {
    if (!basicValue(command, 0)) return Reply::error();
    // Only a call suspended in OnlineCommand mode can be resumed; no new call is set up here.
    if (modem.mode() != Modem::Mode::OnlineCommand) return Reply::noCarrier();
    modem.enterDataMode();
    return Reply::connect();
}

Reply answer(Modem&, const AtCommand&) { return Reply::noCarrier(); }

}  // namespace

// The address the data call handed out, for the first context (the one the data calls use).
Reply addresses(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("+CGPADDR: (1)");
    if (command.form == AtCommand::Form::Read) return notSupported();
    if (command.form == AtCommand::Form::Set) {
        std::optional<AtParams> params = paramsOf(command);
        if (!params || params->size() != 1 || !params->number(0, 1, 1)) return badParameters();
    }
    // The Action form and a Set naming context 1 meet here. While the link is down the context is
    // listed without an address.
    const DataLink& link = modem.packet().link;
    return Reply::info(link.up ? "+CGPADDR: 1," + quoted(link.address) : "+CGPADDR: 1");
}

void addPacketCommands(CommandTable& table) {
    table["+CGPADDR"] = addresses;
    table["+CGDCONT"] = contexts;
    table["+CGATT"] = attach;
    table["D"] = dial;
    table["H"] = hangUp;
    table["O"] = returnOnline;
    table["A"] = answer;
}

}  // namespace modemsim
