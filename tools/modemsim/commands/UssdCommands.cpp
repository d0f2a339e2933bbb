// Unstructured supplementary service data: +CUSD requests and the network's answers.
#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Gsm7.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/Text.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

// Takes a USSD code from the terminal, looks it up in the configured answers and delivers the
// result later as an unsolicited line. The encoding depends on the modem family and the dcs value:
// packed GSM 7-bit hex, UCS2 hex or the terminal's character set. The command itself ends in OK
// before the answer comes, so request and delivery are linked only by the scheduled callback.
constexpr size_t kMaxUssdLength = 182;
constexpr int kUcs2 = 72;

// Packed GSM 7-bit hex to text; the last septet is dropped when it is the padding carriage return.
std::optional<std::string> unpackRequest(const std::string& hex) {
    std::optional<std::string> octets = fromHex(hex);
    if (!octets || octets->empty()) return std::nullopt;
    // Whole septets in the octets: 7 octets hold 56 bits and give 8, while 6 octets hold 48 bits
    // and give 6.
    std::optional<std::string> septets = gsm7Unpack(*octets, octets->size() * 8 / 7);
    if (!septets) return std::nullopt;
    // Padding can fill a septet only when the octets divide by 7: seven characters use 49 of 56
    // bits and leave 7 spare.
    if (!septets->empty() && octets->size() % 7 == 0 && (septets->back() == '\r' || septets->back() == '\0'))
        septets->pop_back();
    return encodeUtf8(gsm7ToText(*septets));
}

std::string packAnswer(const std::string& utf8) {
    // Undecodable UTF-8, or text the GSM alphabet can't express, is replaced as a whole by "?", so
    // there is something to pack.
    std::string septets = gsm7FromText(decodeUtf8(utf8).value_or(U"?")).value_or("?");
    return toHex(gsm7PackWithCarriageReturnFill(septets));
}

std::string encodeAnswer(Modem& modem, const UssdAnswer& answer) {
    // UCS2 is tested first and so takes precedence over the family's packed format.
    if (answer.dcs == kUcs2) return utf8ToUcs2Hex(answer.text);
    if (modem.family().packedUssd) return packAnswer(answer.text);
    return modem.toTerminal(answer.text);
}

Reply request(Modem& modem, const AtCommand& command) {
    UssdSettings& ussd = modem.ussd();
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CUSD: (0-2)");
        case AtCommand::Form::Read:
            return Reply::info("+CUSD: " + std::to_string(ussd.presentation));
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    if (!params || params->size() > 3) return badParameters();
    // Omitted values count as mode 0 and dcs 15.
    std::optional<long> mode = params->has(0) ? params->number(0, 0, 2) : 0;
    std::optional<long> dcs = params->has(2) ? params->number(2, 0, 255) : 15;
    if (!mode || !dcs) return badParameters();
    // Mode 2 leaves the stored presentation alone and sends nothing.
    if (*mode == 2) return Reply::ok();
    // Stored before the code is examined, so it holds even if the code is refused below.
    ussd.presentation = static_cast<int>(*mode);
    if (!params->has(1)) return Reply::ok();
    std::string raw = params->text(1);
    // UCS2 hex needs four digits per character, hence 182 * 4 = 728 as the bound before decoding.
    if (raw.size() > kMaxUssdLength * 4) return badParameters();
    std::optional<std::string> code;
    if (modem.family().packedUssd) {
        // These modems take only packed hex and refuse text with a bare ERROR.
        code = unpackRequest(raw);
        if (!code) return Reply::error();
    } else {
        code = *dcs == kUcs2 ? ucs2HexToUtf8(raw) : modem.fromTerminal(raw);
        if (!code) return badParameters();
    }
    if (code->empty() || code->size() > kMaxUssdLength) return badParameters();
    if (!modem.registered()) return Reply::cme(cme::kNoNetworkService);
    auto it = ussd.answers.find(*code);
    // The "*" entry answers any code without one of its own.
    if (it == ussd.answers.end()) it = ussd.answers.find("*");
    // Copied so that the callback owns its answer and needs no iterator into the map when it runs.
    std::optional<UssdAnswer> answer;
    if (it != ussd.answers.end()) answer = it->second;
    modem.schedule(ussd.delayMillis, [answer](Modem& m) {
        // Checked at delivery time: switching presentation off during the delay suppresses the
        // answer, and the text is encoded with the settings in force by then.
        if (m.ussd().presentation != 1) return;
        if (!answer) {
            m.queueUnsolicited("+CUSD: 4");
            return;
        }
        m.queueUnsolicited("+CUSD: " + std::to_string(answer->status) + "," +
                           quoted(encodeAnswer(m, *answer)) + "," + std::to_string(answer->dcs));
    });
    return Reply::ok();
}

}  // namespace

void addUssdCommands(CommandTable& table) { table["+CUSD"] = request; }

}  // namespace modemsim
