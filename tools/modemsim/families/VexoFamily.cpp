// The Vexo family: technology preference with +ZSNT, service domain with +ZCSPS, current
// technology with +ZPAS, and the chip maker's data call (+ZPLATFORM, %IPDPCFG, %IPDPACT) that
// the maker's dial library drives.
#include "tools/modemsim/Family.h"
#include "tools/modemsim/families/FamilySupport.h"

namespace modemsim {

namespace {

// Serves preference, domain and technology queries from the network state, and simulates a data
// call that comes up with a delay. The call state lives in the vendor value "ndis.state":
// activation sets "2", and a scheduled callback turns it into "1" and raises the data link after
// this many milliseconds. Deactivation sets "0" and lowers the link at once. Changes are also
// announced as unsolicited lines in the format of the read reply. Two family functions offer the
// same command table under different identities and USB products.
constexpr int kConnectMillis = 200;

// Reads and sets the same pair of mode and order. Preferences without a case, such as LteFirst,
// read as "0,0,0".
Reply selection(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("+ZSNT: (0-2),(0),(0-2)");
    if (command.form == AtCommand::Form::Read) {
        int mode = 0;
        int order = 0;
        switch (modem.network().preference) {
            case RatPreference::GsmOnly:
                mode = 1;
                break;
            case RatPreference::UmtsOnly:
                mode = 2;
                break;
            case RatPreference::GsmFirst:
                order = 1;
                break;
            case RatPreference::UmtsFirst:
                order = 2;
                break;
            default:
                break;
        }
        return Reply::info("+ZSNT: " + std::to_string(mode) + ",0," + std::to_string(order));
    }
    std::optional<AtParams> params = setParams(command);
    if (!params) return badParameters();
    std::optional<long> mode = params->number(0, 0, 2);
    // The middle field may be left off, but if present it must be 0. Its value is not used
    // further.
    std::optional<long> network = params->has(1) ? params->number(1, 0, 0) : 0;
    std::optional<long> order = params->has(2) ? params->number(2, 0, 2) : 0;
    if (!mode || !network || !order) return badParameters();
    // An exclusive mode beats the order, so "1,0,2" selects GsmOnly and reads back as "1,0,0".
    RatPreference preference = *mode == 1    ? RatPreference::GsmOnly
                               : *mode == 2  ? RatPreference::UmtsOnly
                               : *order == 1 ? RatPreference::GsmFirst
                               : *order == 2 ? RatPreference::UmtsFirst
                                             : RatPreference::Auto;
    setPreference(modem, preference);
    return Reply::ok();
}

// Two technologies get other names than techName gives: Hspa is shown as HSUPA and DcHspaPlus as
// HSPA+.
Reply technology(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Read) return notSupported();
    std::optional<Tech> tech = servingTech(modem);
    std::string name = "No Service";
    if (tech) {
        switch (*tech) {
            case Tech::Hspa:
                name = "HSUPA";
                break;
            case Tech::DcHspaPlus:
                name = "HSPA+";
                break;
            default:
                name = std::string(techName(*tech));
                break;
        }
    }
    bool circuit = modem.inService(false);
    bool packet = modem.inService(true);
    // CS_ONLY is also the answer without service in either domain, so an unregistered modem
    // reports "No Service" with "CS_ONLY".
    std::string domain = circuit && packet ? "CS_PS" : packet ? "PS_ONLY" : "CS_ONLY";
    return Reply::info("+ZPAS: " + quoted(name) + "," + quoted(domain));
}

// Has no branch for the test form, which therefore ends as bad parameters. The set form writes
// through the reference and does not restart registration.
Reply domain(Modem& modem, const AtCommand& command) {
    ServiceDomain& current = modem.network().domain;
    if (command.form == AtCommand::Form::Read) {
        return Reply::info("+ZCSPS: " + std::to_string(domainCode(current)));
    }
    std::optional<AtParams> params = setParams(command);
    std::optional<long> value = params ? params->number(0, 0, 2) : std::nullopt;
    if (!value) return badParameters();
    current = domainOfCode(*value);
    return Reply::ok();
}

Reply platform(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Read) return notSupported();
    // The vendor value "platform" overrides the default "1".
    return Reply::info("+ZPLATFORM: " + vendorValue(modem, "platform", "1"));
}

Reply dataCallConfiguration(Modem& modem, const AtCommand& command) {
    std::optional<AtParams> params = setParams(command);
    // Expects five fields, the first 1, the second 0 and the third 0 to 2. The tests ask whether a
    // number parsed, so the legal 0 passes. The fourth is stored as it stands; the fifth is
    // counted but not read.
    if (!params || params->size() != 5 || !params->number(0, 1, 1) || !params->number(1, 0, 0) ||
        !params->number(2, 0, 2))
        return badParameters();
    modem.vendor()["ndis.user"] = params->text(3);
    return Reply::ok();
}

// Shared by the read reply and the announcements, so both have the same form.
std::string callStateLine(const std::string& state) { return "%IPDPACT: 1, " + state; }

Reply dataCall(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Read)
        return Reply::info(callStateLine(vendorValue(modem, "ndis.state", "0")));
    std::optional<AtParams> params = setParams(command);
    // The first field must be 1; the second then chooses between starting and ending the call.
    std::optional<long> active = params && params->number(0, 1, 1) ? params->number(1, 0, 1) : std::nullopt;
    if (!active) return badParameters();
    if (*active == 0) {
        modem.vendor()["ndis.state"] = "0";
        setDataLink(modem, false);
        // Queued even if no call was up, so a deactivation is always followed by a state line.
        modem.queueUnsolicited(callStateLine("0"));
        return Reply::ok();
    }
    // Only activation needs packet service; ending a call works without it.
    if (!modem.inService(true)) return Reply::cme(cme::kNoNetworkService);
    modem.vendor()["ndis.state"] = "2";
    modem.queueUnsolicited(callStateLine("2"));
    // The command answers OK before the call is up, and the host learns of the connection from the
    // later "%IPDPACT: 1, 1". The callback uses the modem it is handed and captures nothing.
    modem.schedule(kConnectMillis, [](Modem& m) {
        // A deactivation during the delay has set the state to "0". Without this check the
        // callback would raise the link of a call already ended.
        if (m.vendor()["ndis.state"] != "2") return;
        m.vendor()["ndis.state"] = "1";
        setDataLink(m, true);
        m.queueUnsolicited(callStateLine("1"));
    });
    return Reply::ok();
}

void addCommands(CommandTable& table) {
    table["+ZSNT"] = selection;
    table["+ZPAS"] = technology;
    table["+ZCSPS"] = domain;
    table["+ZPLATFORM"] = platform;
    table["%IPDPCFG"] = dataCallConfiguration;
    table["%IPDPACT"] = dataCall;
}

}  // namespace

// Turns off the blank line before results as a trait of the family, outside the handlers.
const Family& vexoFamily() {
    static const Family family{
        .name = "vexo",
        .identity = {"Vexo Corporation", "VX-MF190", "VX_MF190_V1.0.3", "353270000000041"},
        .addCommands = addCommands,
        .usbProductId = 0x7A03,
        .quirks = {.blankLineBeforeResult = false},
    };
    return family;
}

// The same modem with the Ethernet-type data port of its NDIS firmware: another USB product.
const Family& vexoNdisFamily() {
    // Reuses addCommands, so a change to a handler affects both variants; they differ in name,
    // identity and USB product.
    static const Family family{
        .name = "vexo-ndis",
        .identity = {"Vexo Corporation", "VX-MF190N", "VX_MF190N_V1.0.3", "353270000000074"},
        .addCommands = addCommands,
        .usbProductId = 0x7A07,
        .quirks = {.blankLineBeforeResult = false},
    };
    return family;
}

}  // namespace modemsim
