// The Ati family: technology preference with $URRAT, service domain with $URDOMAIN, current
// technology with $URRATATT and $URHSPA.
#include "tools/modemsim/Family.h"
#include "tools/modemsim/families/FamilySupport.h"

namespace modemsim {

namespace {

// $URRAT values: 0 automatic, 1 GSM only, 2 GSM first, 3 WCDMA only, 4 WCDMA first.
constexpr RatPreference kPreferences[] = {RatPreference::Auto, RatPreference::GsmOnly,
                                          RatPreference::GsmFirst, RatPreference::UmtsOnly,
                                          RatPreference::UmtsFirst};

// The position in kPreferences is the number on the wire, so reading searches the table and
// setting indexes it. With GsmFirst in force the read answers "$URRAT: 2".
Reply rat(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("$URRAT: (0-4)");
    if (command.form == AtCommand::Form::Read) {
        // Stays 0 when no entry matches, so a preference outside the table, such as LteOnly, reads
        // as automatic.
        int value = 0;
        for (int i = 0; i < 5; ++i)
            if (kPreferences[i] == modem.network().preference) value = i;
        return Reply::info("$URRAT: " + std::to_string(value));
    }
    std::optional<AtParams> params = setParams(command);
    // The upper bound 4 is the last index of the five-entry table; lengthening the table means
    // changing this bound, the loop above and the test reply together.
    std::optional<long> value = params ? params->number(0, 0, 4) : std::nullopt;
    if (!value) return badParameters();
    // Registration restarts only if the preference really changes, because setPreference returns
    // early on an equal value.
    setPreference(modem, kPreferences[*value]);
    return Reply::ok();
}

// Works on a reference into the network state, so the assignment at the end takes effect at once.
// Unlike $URRAT, it does not restart registration.
Reply domain(Modem& modem, const AtCommand& command) {
    ServiceDomain& current = modem.network().domain;
    if (command.form == AtCommand::Form::Test) return Reply::info("$URDOMAIN: (0-2)");
    if (command.form == AtCommand::Form::Read) {
        return Reply::info("$URDOMAIN: " + std::to_string(domainCode(current)));
    }
    std::optional<AtParams> params = setParams(command);
    std::optional<long> value = params ? params->number(0, 0, 2) : std::nullopt;
    if (!value) return badParameters();
    current = domainOfCode(*value);
    return Reply::ok();
}

// Reports the serving technology by generation. An unregistered modem and one on plain GSM both
// answer 0.
Reply attachedRat(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Read) return notSupported();
    std::optional<Tech> tech = servingTech(modem);
    int value = 0;
    if (tech) {
        switch (*tech) {
            case Tech::Gsm:
                value = 0;
                break;
            case Tech::Gprs:
                value = 1;
                break;
            case Tech::Edge:
                value = 3;
                break;
            case Tech::Lte:
                value = 7;
                break;
            // UMTS and the HSPA variants share 2 here; $URHSPA tells them apart. On HspaPlus this
            // command answers 2 and $URHSPA answers 3.
            default:
                value = 2;
                break;
        }
    }
    return Reply::info("$URRATATT: " + std::to_string(value));
}

Reply highSpeed(Modem& modem, const AtCommand& command) {
    if (command.form != AtCommand::Form::Read) return notSupported();
    std::optional<Tech> tech = servingTech(modem);
    int value = 0;
    if (tech) {
        switch (*tech) {
            case Tech::Hsdpa:
                value = 1;
                break;
            case Tech::Hsupa:
            case Tech::Hspa:
                value = 2;
                break;
            case Tech::HspaPlus:
            case Tech::DcHspaPlus:
                value = 3;
                break;
            // Technologies without high-speed packet access, LTE included, give the same 0 as an
            // unregistered modem.
            default:
                value = 0;
                break;
        }
    }
    return Reply::info("$URHSPA: " + std::to_string(value));
}

void addCommands(CommandTable& table) {
    table["$URRAT"] = rat;
    table["$URDOMAIN"] = domain;
    table["$URRATATT"] = attachedRat;
    table["$URHSPA"] = highSpeed;
}

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so
// callers may keep the reference.
const Family& atiFamily() {
    static const Family family{
        .name = "ati",
        .identity = {"Ati Wireless", "A3G-220", "A3G_1.4.7", "353270000000025"},
        .addCommands = addCommands,
        .usbProductId = 0x7A01,
    };
    return family;
}

}  // namespace modemsim
