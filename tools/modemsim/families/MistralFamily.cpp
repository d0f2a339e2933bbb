// The Mistral family: technology preference with !SELRAT, current technology with *CNTI.
#include "tools/modemsim/Family.h"
#include "tools/modemsim/families/FamilySupport.h"

namespace modemsim {

namespace {

// Ties each technology preference to the label shown to the host, with the position in the table
// below serving as the command value. Setting by value goes through setPreference, which restarts
// registration on a change, and the technology query then reports what the network serves. Neither
// command keeps vendor values: replies come from the network state and fixed text.
struct Selection {
    RatPreference preference;
    const char* name;
};

// !SELRAT values 00 to 04.
constexpr Selection kSelections[] = {
    {RatPreference::Auto, "Automatic"},
    {RatPreference::UmtsOnly, "UMTS 3G Only"},
    {RatPreference::GsmOnly, "GSM 2G Only"},
    {RatPreference::UmtsFirst, "UMTS 3G Preferred"},
    {RatPreference::GsmFirst, "GSM 2G Preferred"},
};

Reply selectRat(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("!SELRAT: (00-04)");
    if (command.form == AtCommand::Form::Read) {
        // Preferences missing from the table, such as LteFirst, leave this at 0 and read as
        // "Automatic".
        int value = 0;
        for (int i = 0; i < 5; ++i)
            if (kSelections[i].preference == modem.network().preference) value = i;
        // The literal 0 pads to two digits, which holds while the table has at most ten entries.
        // UmtsOnly reads "!SELRAT: 01, UMTS 3G Only".
        return Reply::info("!SELRAT: 0" + std::to_string(value) + ", " + kSelections[value].name);
    }
    std::optional<AtParams> params = setParams(command);
    // The bound keeps the index inside the five entries.
    std::optional<long> value = params ? params->number(0, 0, 4) : std::nullopt;
    if (!value) return badParameters();
    setPreference(modem, kSelections[*value].preference);
    return Reply::ok();
}

Reply technology(Modem& modem, const AtCommand& command) {
    std::optional<AtParams> params = setParams(command);
    std::optional<long> which = params ? params->number(0, 0, 2) : std::nullopt;
    // setParams refuses the test form as well, so that form is sorted out here, after the failed
    // parse.
    if (!which) return command.form == AtCommand::Form::Test ? Reply::info("*CNTI: (0-2)") : badParameters();
    // A fixed list, answered before the registration is looked at.
    if (*which == 2) return Reply::info("*CNTI: 2,GSM,GPRS,EDGE,UMTS,HSDPA,HSUPA,HSPA+");
    std::optional<Tech> tech = servingTech(modem);
    if (*which == 1) {
        std::string list;
        // Lists the technology of each available layer in the order GSM, UMTS, LTE. The extra
        // check on tech leaves the list empty, and the reply NONE, while the modem is
        // unregistered.
        for (Rat rat : {Rat::Gsm, Rat::Umts, Rat::Lte})
            if (std::optional<Tech> layer = modem.network().layer(rat); layer && tech)
                list += (list.empty() ? "" : ",") + std::string(techName(*layer));
        return Reply::info("*CNTI: 1," + (list.empty() ? std::string("NONE") : list));
    }
    return Reply::info("*CNTI: 0," + (tech ? std::string(techName(*tech)) : std::string("NONE")));
}

void addCommands(CommandTable& table) {
    table["!SELRAT"] = selectRat;
    table["*CNTI"] = technology;
}

}  // namespace

const Family& mistralFamily() {
    static const Family family{
        .name = "mistral",
        .identity = {"Mistral Radio", "MR881U", "M1.2.0.8", "353270000000033"},
        .addCommands = addCommands,
        .usbProductId = 0x7A02,
        .quirks = {.quotedLocation = false},
    };
    return family;
}

}  // namespace modemsim
