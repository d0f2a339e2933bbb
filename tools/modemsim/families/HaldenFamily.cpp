// The Halden family: technology preference and domain with ^SYSCFG and ^SYSCFGEX, system
// information with ^SYSINFO and ^SYSINFOEX. USSD strings travel packed.
#include <cctype>
#include <map>

#include "tools/modemsim/Family.h"
#include "tools/modemsim/Text.h"
#include "tools/modemsim/families/FamilySupport.h"

namespace modemsim {

namespace {

// Translates two generations of configuration and information commands to and from one network
// state. The classic and extended configuration commands share the preference, the domain and the
// vendor values "band" and "roam"; the extended one also keeps the exact acquisition order under
// "acqorder", which the classic one must erase when it sets a preference. Both information
// commands build on the same service summary and differ in field order and technology numbers.
// This constant and the next are what reads report until a band is stored.
constexpr const char* kAnyBand = "3FFFFFFF";
constexpr const char* kAnyLteBand = "7FFFFFFFFFFFFFFF";

// Accepts 1 to 16 hexadecimal digits, which is at most 64 bits. The text is checked but never
// converted to a number.
bool isHex(const std::string& text) {
    if (text.empty() || text.size() > 16) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Maps the domain field of set commands, which has more values than reads report: 2 and 3 both
// select Both, and 4 falls to the default and keeps the current domain.
ServiceDomain domainOf(long value, ServiceDomain current) {
    switch (value) {
        case 0:
            return ServiceDomain::CsOnly;
        case 1:
            return ServiceDomain::PsOnly;
        case 2:
        case 3:
            return ServiceDomain::Both;
        default:
            return current;
    }
}

Reply classicConfiguration(Modem& modem, const AtCommand& command) {
    Network& network = modem.network();
    if (command.form == AtCommand::Form::Test)
        return Reply::info("^SYSCFG:(2,13,14,16),(0-3),((3FFFFFFF,\"All bands\")),(0-2),(0-4)");
    // The bare command reads the setting as well; the device's technology read sends it so.
    if (command.form == AtCommand::Form::Read || command.form == AtCommand::Form::Action) {
        // These defaults mean automatic. Exclusive preferences change the mode and "first"
        // preferences change the order, so at most one of the two differs from its default.
        // UmtsFirst with default vendor values and both domains reads "^SYSCFG:2,2,3FFFFFFF,1,2".
        int mode = 2;
        int order = 0;
        switch (network.preference) {
            case RatPreference::GsmOnly:
                mode = 13;
                break;
            case RatPreference::UmtsOnly:
                mode = 14;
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
        return Reply::info("^SYSCFG:" + std::to_string(mode) + "," + std::to_string(order) + "," +
                           vendorValue(modem, "band", kAnyBand) + "," + vendorValue(modem, "roam", "1") +
                           "," + std::to_string(domainCode(network.domain)));
    }
    std::optional<AtParams> params = setParams(command);
    if (!params || params->size() != 5) return badParameters();
    // The range is only a first filter; the check below narrows it to 2, 13, 14 and 16.
    std::optional<long> mode = params->number(0, 2, 16);
    std::optional<long> order = params->number(1, 0, 3);
    std::optional<long> roam = params->number(3, 0, 2);
    std::optional<long> domain = params->number(4, 0, 4);
    std::string band = params->text(2);
    if (!mode || (*mode != 2 && *mode != 13 && *mode != 14 && *mode != 16) || !order || !roam || !domain ||
        !isHex(band))
        return badParameters();
    // Mode 16 matches none of the tests below and so keeps the preference in force. The order
    // counts only in mode 2, where 0 and 3 both give Auto.
    RatPreference preference = network.preference;
    if (*mode == 13) preference = RatPreference::GsmOnly;
    if (*mode == 14) preference = RatPreference::UmtsOnly;
    if (*mode == 2) {
        preference = *order == 1   ? RatPreference::GsmFirst
                     : *order == 2 ? RatPreference::UmtsFirst
                                   : RatPreference::Auto;
    }
    // The band 40000000 means no change, so the stored band survives. Others are stored in upper
    // case, which makes reads uniform.
    if (toUpper(band) != "40000000") modem.vendor()["band"] = toUpper(band);
    // Roaming value 2 likewise leaves the stored setting alone.
    if (*roam != 2) modem.vendor()["roam"] = std::to_string(*roam);
    // The extended read prefers this text to the order derived from the preference. Left in place,
    // it would go on reporting the order from before this command.
    modem.vendor().erase("acqorder");
    network.domain = domainOf(*domain, network.domain);
    setPreference(modem, preference);
    return Reply::ok();
}

// "00" for automatic, else distinct two-digit technologies "01" GSM, "02" WCDMA, "03" LTE in order.
std::optional<RatPreference> preferenceOfOrder(const std::string& order) {
    if (order == "00") return RatPreference::Auto;
    // Leaves lengths of 2, 4 and 6, that is one to three technologies, so the substr calls below
    // always get full pairs.
    if (order.empty() || order.size() % 2 != 0 || order.size() > 6) return std::nullopt;
    std::string seen;
    for (size_t i = 0; i < order.size(); i += 2) {
        std::string item = order.substr(i, 2);
        // Refuses unknown codes and repeats: "0101" fails on its second pair.
        if ((item != "01" && item != "02" && item != "03") || seen.find(item) != std::string::npos)
            return std::nullopt;
        seen += item + " ";
    }
    std::string first = order.substr(0, 2);
    // One technology alone is exclusive, while more make the first one preferred: "02" gives
    // UmtsOnly and "0201" gives UmtsFirst. The order after the first is lost in the preference, so
    // the caller stores the text itself.
    bool only = order.size() == 2;
    if (first == "01") return only ? RatPreference::GsmOnly : RatPreference::GsmFirst;
    if (first == "02") return only ? RatPreference::UmtsOnly : RatPreference::UmtsFirst;
    return only ? RatPreference::LteOnly : RatPreference::LteFirst;
}

// Gives an order that preferenceOfOrder turns back into the same preference. The "first" variants
// get a full three-technology order, for example "020301" for UmtsFirst.
std::string orderOfPreference(RatPreference preference) {
    switch (preference) {
        case RatPreference::GsmOnly:
            return "01";
        case RatPreference::UmtsOnly:
            return "02";
        case RatPreference::LteOnly:
            return "03";
        case RatPreference::GsmFirst:
            return "010203";
        case RatPreference::UmtsFirst:
            return "020301";
        case RatPreference::LteFirst:
            return "030201";
        case RatPreference::Auto:
            return "00";
    }
    // Reached only for a value without a case above; it reads as automatic.
    return "00";
}

Reply extendedConfiguration(Modem& modem, const AtCommand& command) {
    Network& network = modem.network();
    if (command.form == AtCommand::Form::Action) return notSupported();
    if (command.form == AtCommand::Form::Test)
        return Reply::info(
            "^SYSCFGEX: (\"00\",\"01\",\"02\",\"03\"),((3FFFFFFF,\"All bands\")),(0-2),(0-4),"
            "((7FFFFFFFFFFFFFFF,\"All bands\"))");
    if (command.form == AtCommand::Form::Read) {
        // The order last set here comes back verbatim, so "0201" is not widened to "020301".
        // Without a stored one it is derived from the preference.
        std::string order = vendorValue(modem, "acqorder", orderOfPreference(network.preference));
        return Reply::info("^SYSCFGEX: " + quoted(order) + "," + vendorValue(modem, "band", kAnyBand) + "," +
                           vendorValue(modem, "roam", "1") + "," +
                           std::to_string(domainCode(network.domain)) + "," +
                           vendorValue(modem, "lteband", kAnyLteBand));
    }
    std::optional<AtParams> params = setParams(command);
    // The order must arrive in quotes. A sixth and a seventh field are tolerated but not read.
    if (!params || params->size() < 5 || params->size() > 7 || !params->quoted(0)) return badParameters();
    std::optional<RatPreference> preference = preferenceOfOrder(params->text(0));
    std::optional<long> roam = params->number(2, 0, 2);
    std::optional<long> domain = params->number(3, 0, 4);
    std::string band = params->text(1);
    std::string lteBand = params->text(4);
    // The whole command is checked before the first write, so a bad LTE band cannot leave a
    // half-applied configuration.
    if (!preference || !roam || !domain || !isHex(band) || !isHex(lteBand)) return badParameters();
    if (*roam != 2) modem.vendor()["roam"] = std::to_string(*roam);
    modem.vendor()["band"] = toUpper(band);
    modem.vendor()["lteband"] = toUpper(lteBand);
    // Stored beside the preference because it can hold more detail than the preference does.
    modem.vendor()["acqorder"] = params->text(0);
    network.domain = domainOf(*domain, network.domain);
    setPreference(modem, *preference);
    return Reply::ok();
}

// Holds the numbers as they go on the wire, filled by serviceState for both information commands.
// The defaults describe a modem without service and with a valid SIM.
struct ServiceState {
    int status = 0;  // 0 no service, 1 restricted, 2 valid
    int domain = 0;  // 0 none, 1 circuit, 2 packet, 3 both
    int roaming = 0;
    int sim = 1;  // 1 valid, 255 absent, 0 invalid
};

ServiceState serviceState(Modem& modem) {
    ServiceState state;
    bool circuit = modem.inService(false);
    bool packet = modem.inService(true);
    // Service in either domain wins. Denial is looked at only without service, and only in the
    // circuit registration.
    state.status = circuit || packet ? 2 : modem.registration(false) == reg::kDenied ? 1 : 0;
    // The two services add up like bits: circuit 1, packet 2, both 3.
    state.domain = (circuit ? 1 : 0) + (packet ? 2 : 0);
    // Roaming in one of the two registrations is enough; the bool becomes 0 or 1.
    state.roaming = modem.registration(false) == reg::kRoaming || modem.registration(true) == reg::kRoaming;
    SimState sim = modem.sim().state();
    // States other than absent, failed or blocked report 1.
    state.sim = sim == SimState::Absent                                  ? 255
                : (sim == SimState::Failure || sim == SimState::Blocked) ? 0
                                                                         : 1;
    return state;
}

std::string stateFields(const ServiceState& s) {
    return std::to_string(s.status) + "," + std::to_string(s.domain) + "," + std::to_string(s.roaming);
}

// On HSPA+ with both domains in service, no roaming and a valid SIM, the reply is
// "^SYSINFO:2,3,0,5,1,,9": three state fields, mode, SIM, an empty field, submode.
Reply systemInformation(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Action) return notSupported();
    ServiceState state = serviceState(modem);
    std::optional<Tech> tech = servingTech(modem);
    int mode = 0;
    std::string submode = "0";
    if (tech) {
        static const std::map<Tech, const char*> kSubmodes = {
            {Tech::Gsm, "1"},         {Tech::Gprs, "2"},  {Tech::Edge, "3"}, {Tech::Umts, "4"},
            {Tech::Hsdpa, "5"},       {Tech::Hsupa, "6"}, {Tech::Hspa, "7"}, {Tech::HspaPlus, "9"},
            {Tech::DcHspaPlus, "17"}, {Tech::Lte, ""},
        };
        mode = ratOf(*tech) == Rat::Gsm ? 3 : ratOf(*tech) == Rat::Umts ? 5 : 17;
        // at() throws for a technology missing from the map, so a new Tech value needs an entry
        // here and in the map of the extended command.
        submode = kSubmodes.at(*tech);
    }
    return Reply::info("^SYSINFO:" + stateFields(state) + "," + std::to_string(mode) + "," +
                       std::to_string(state.sim) + ",," + submode);
}

// Puts the SIM before the mode and adds names to the numbers. The state that gives submode 9 in
// ^SYSINFO gives "^SYSINFOEX:2,3,0,1,,3,"WCDMA",45,"HSPA+"" here.
Reply systemInformationExtended(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Action) return notSupported();
    ServiceState state = serviceState(modem);
    std::optional<Tech> tech = servingTech(modem);
    std::string mode = "0,\"NO SERVICE\"";
    std::string submode = "0,\"NO SERVICE\"";
    if (tech) {
        static const std::map<Tech, std::pair<const char*, const char*>> kSubmodes = {
            {Tech::Gsm, {"1", "GSM"}},
            {Tech::Gprs, {"2", "GPRS"}},
            {Tech::Edge, {"3", "EDGE"}},
            {Tech::Umts, {"41", "WCDMA"}},
            {Tech::Hsdpa, {"42", "HSDPA"}},
            {Tech::Hsupa, {"43", "HSUPA"}},
            {Tech::Hspa, {"44", "HSPA"}},
            {Tech::HspaPlus, {"45", "HSPA+"}},
            {Tech::DcHspaPlus, {"46", "DC-HSPA+"}},
            {Tech::Lte, {"101", "LTE"}},
        };
        Rat rat = ratOf(*tech);
        // These strings already hold number and quoted name as two fields, so they are joined into
        // the reply unquoted.
        mode = rat == Rat::Gsm ? "1,\"GSM\"" : rat == Rat::Umts ? "3,\"WCDMA\"" : "6,\"LTE\"";
        const auto& [number, name] = kSubmodes.at(*tech);
        submode = std::string(number) + "," + quoted(name);
    }
    return Reply::info("^SYSINFOEX:" + stateFields(state) + "," + std::to_string(state.sim) + ",," + mode +
                       "," + submode);
}

void addCommands(CommandTable& table) {
    table["^SYSCFG"] = classicConfiguration;
    table["^SYSCFGEX"] = extendedConfiguration;
    table["^SYSINFO"] = systemInformation;
    table["^SYSINFOEX"] = systemInformationExtended;
}

}  // namespace

// packedUssd is set here as a trait of the whole family; no handler in the table deals with it.
const Family& haldenFamily() {
    static const Family family{
        .name = "halden",
        .identity = {"Halden Technologies", "H1752", "11.126.16.04.00", "353270000000058"},
        .packedUssd = true,
        .addCommands = addCommands,
        .usbProductId = 0x7A04,
    };
    return family;
}

}  // namespace modemsim
