// The Corvent family: technology preference with $NWRAT, current technology with $CNTI, and the
// IP context over the Ethernet data port ($NWQMICONNECT, $NWQMISTATUS, $NWQMIDISCONNECT).
#include "tools/modemsim/Family.h"
#include "tools/modemsim/families/FamilySupport.h"

namespace modemsim {

namespace {

// Answers the vendor commands from the network state and from string values in the modem's vendor
// map. The data call runs through "qmi.state": connecting sets it to this constant and raises the
// data link, the status command compares against it, and disconnecting replaces it and lowers the
// link. Handlers validate before they write, so a refused command leaves the earlier settings in
// place. The family function at the end hands out the table-filling function together with the
// identity and USB products.
constexpr const char* kConnected = "CONNECTED";

// Reading gives the preferred mode, the stored domain and the technology in use, in that order.
// UMTS only, no stored domain and a modem serving on HSDPA give "$NWRAT: 2,2,2".
Reply rat(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("$NWRAT: (0-2),(0-2)");
    if (command.form == AtCommand::Form::Read) {
        RatPreference preference = modem.network().preference;
        // Only the exclusive preferences have a mode of their own; the "first" variants read as 0.
        int mode = preference == RatPreference::GsmOnly ? 1 : preference == RatPreference::UmtsOnly ? 2 : 0;
        std::optional<Tech> tech = servingTech(modem);
        int current = !tech ? 0 : ratOf(*tech) == Rat::Gsm ? 1 : ratOf(*tech) == Rat::Umts ? 2 : 3;
        return Reply::info("$NWRAT: " + std::to_string(mode) + "," + vendorValue(modem, "nwrat.domain", "2") +
                           "," + std::to_string(current));
    }
    std::optional<AtParams> params = setParams(command);
    std::optional<long> mode = params ? params->number(0, 0, 2) : std::nullopt;
    // A second field left off means 2, not the value stored earlier. If the parameters themselves
    // are absent, mode is empty and the next check still refuses the command.
    std::optional<long> domain = params && params->has(1) ? params->number(1, 0, 2) : 2;
    if (!mode || !domain) return badParameters();
    // Kept for the read reply; network().domain is not changed here.
    modem.vendor()["nwrat.domain"] = std::to_string(*domain);
    setPreference(modem, *mode == 1   ? RatPreference::GsmOnly
                         : *mode == 2 ? RatPreference::UmtsOnly
                                      : RatPreference::Auto);
    return Reply::ok();
}

Reply technology(Modem& modem, const AtCommand& command) {
    std::optional<AtParams> params = setParams(command);
    // The test is whether the number parsed within 0 to 0, not whether it is nonzero, so "$CNTI=0"
    // passes.
    if (!params || !params->number(0, 0, 0)) return badParameters();
    std::optional<Tech> tech = servingTech(modem);
    std::string name = "NONE";
    if (tech) name = *tech == Tech::DcHspaPlus ? "HSPA+DC" : std::string(techName(*tech));
    return Reply::info("$CNTI: 0, " + name);
}

Reply connect(Modem& modem, const AtCommand& command) {
    std::optional<AtParams> params = setParams(command);
    // The command must carry exactly 11 fields. The seventh, index 6, is the access point name and
    // may have at most 100 characters.
    if (!params || params->size() != 11 || !params->has(6) || params->text(6).size() > 100)
        return badParameters();
    // Checked after the parameters, so a malformed command gets the parameter error even without
    // packet service.
    if (!modem.inService(true)) return Reply::cme(cme::kNoNetworkService);
    modem.vendor()["qmi.state"] = kConnected;
    modem.vendor()["qmi.apn"] = params->text(6);
    setDataLink(modem, true);
    return Reply::ok();
}

Reply status(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Action) return notSupported();
    // Compares string contents. Before the first connect the key is absent and the answer is
    // DISCONNECTED.
    if (vendorValue(modem, "qmi.state", "") == kConnected)
        return Reply::info("$NWQMISTATUS: QMI State: CONNECTED, Call End Reason: QMI_ERR_NONE");
    return Reply::info("$NWQMISTATUS: QMI State: DISCONNECTED, Call End Reason: QMI_ERR_NO_EFFECT");
}

// Succeeds without a call in progress too, since it just sets the end state. The stored "qmi.apn"
// stays.
Reply disconnect(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Action) return notSupported();
    modem.vendor()["qmi.state"] = "DISCONNECTED";
    setDataLink(modem, false);
    return Reply::ok();
}

void addCommands(CommandTable& table) {
    table["$NWRAT"] = rat;
    table["$CNTI"] = technology;
    table["$NWQMICONNECT"] = connect;
    table["$NWQMISTATUS"] = status;
    table["$NWQMIDISCONNECT"] = disconnect;
}

}  // namespace

const Family& corventFamily() {
    static const Family family{
        .name = "corvent",
        .identity = {"Corvent Networks", "CV-U760", "CV.2.1.4", "353270000000066"},
        .addCommands = addCommands,
        .usbProductId = 0x7A05,
        .networkUsbProductId = 0x7A08,
        .quirks = {.echo = false},
    };
    return family;
}

}  // namespace modemsim
