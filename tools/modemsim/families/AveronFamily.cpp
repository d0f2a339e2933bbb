// The Averon family: band, technology preference, order and domain in one +SYSSEL, current
// technology with +SSND.
#include "tools/modemsim/Family.h"
#include "tools/modemsim/families/FamilySupport.h"

namespace modemsim {

namespace {

// +SYSSEL mode: 0 automatic, 1 GSM only, 2 WCDMA only; order: 0 automatic, 1 WCDMA first,
// 2 GSM first; domain: 0 both, 1 circuit, 2 packet. The mode wins over the order.
RatPreference preferenceOf(long mode, long order) {
    if (mode == 1) return RatPreference::GsmOnly;
    if (mode == 2) return RatPreference::UmtsOnly;
    if (order == 1) return RatPreference::UmtsFirst;
    if (order == 2) return RatPreference::GsmFirst;
    return RatPreference::Auto;
}

// The mode and order last set, while they still describe the preference in force (another
// command may have changed it since); else a pair that does.
std::pair<long, long> modeAndOrder(Modem& modem) {
    RatPreference preference = modem.network().preference;
    long mode = vendorNumber(modem, "syssel.mode", 0);
    long order = vendorNumber(modem, "syssel.order", 0);
    if (preferenceOf(mode, order) == preference) return {mode, order};
    switch (preference) {
        case RatPreference::GsmOnly:
            return {1, 0};
        case RatPreference::UmtsOnly:
            return {2, 0};
        case RatPreference::UmtsFirst:
            return {0, 1};
        case RatPreference::GsmFirst:
            return {0, 2};
        default:
            return {0, 0};
    }
}

Reply systemSelection(Modem& modem, const AtCommand& command) {
    Network& network = modem.network();
    auto [mode, order] = modeAndOrder(modem);
    long domain = network.domain == ServiceDomain::CsOnly   ? 1
                  : network.domain == ServiceDomain::PsOnly ? 2
                                                            : 0;
    if (command.form == AtCommand::Form::Test) return Reply::info("+SYSSEL: (0),(0-2),(0-2),(0-2)");
    if (command.form == AtCommand::Form::Read)
        return Reply::info("+SYSSEL: 0," + std::to_string(mode) + "," + std::to_string(order) + "," +
                           std::to_string(domain));
    // Fields left empty or left off keep their value.
    std::optional<AtParams> params = setParams(command);
    if (!params || params->size() > 4) return badParameters();
    std::optional<long> band = params->has(0) ? params->number(0, 0, 0) : 0;
    std::optional<long> newMode = params->has(1) ? params->number(1, 0, 2) : mode;
    std::optional<long> newOrder = params->has(2) ? params->number(2, 0, 2) : order;
    std::optional<long> newDomain = params->has(3) ? params->number(3, 0, 2) : domain;
    if (!band || !newMode || !newOrder || !newDomain) return badParameters();
    network.domain = *newDomain == 1   ? ServiceDomain::CsOnly
                     : *newDomain == 2 ? ServiceDomain::PsOnly
                                       : ServiceDomain::Both;
    modem.vendor()["syssel.mode"] = std::to_string(*newMode);
    modem.vendor()["syssel.order"] = std::to_string(*newOrder);
    setPreference(modem, preferenceOf(*newMode, *newOrder));
    return Reply::ok();
}

Reply technology(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Read) return notSupported();
    std::optional<Tech> tech = servingTech(modem);
    std::string name = "NONE";
    if (tech) name = *tech == Tech::Gsm ? "GPRS" : std::string(techName(*tech));
    return Reply::info("+SSND: " + name);
}

void addCommands(CommandTable& table) {
    table["+SYSSEL"] = systemSelection;
    table["+SSND"] = technology;
}

}  // namespace

const Family& averonFamily() {
    static const Family family{
        .name = "averon",
        .identity = {"Averon", "AV-920", "AV920-R2", "353270000000074"},
        .addCommands = addCommands,
        .usbProductId = 0x7A06,
    };
    return family;
}

}  // namespace modemsim
