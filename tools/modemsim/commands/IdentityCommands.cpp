// Identification of the modem and the subscriber: maker, model, revision, serial number, IMSI,
// own number.
#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

using Field = std::string Identity::*;

// Builds a handler for one member of Identity. The closure keeps only the member pointer and reads
// the value from the modem passed at call time, so a later change to the identity shows in the
// next reply.
CommandHandler identityField(Field field) {
    return [field](Modem& modem, const AtCommand& command) {
        if (command.form == AtCommand::Form::Test) return Reply::ok();
        if (command.form != AtCommand::Form::Action) return notSupported();
        return Reply::info(modem.identity().*field);
    };
}

Reply information(Modem& modem, const AtCommand& command) {
    // "I" and "I0" give the same report; any other number is an error.
    if (!command.args.empty() && command.args != "0") return Reply::error();
    const Identity& id = modem.identity();
    return Reply{{"Manufacturer: " + id.manufacturer, "Model: " + id.model, "Revision: " + id.revision,
                  "IMEI: " + id.imei, "+GCAP: +CGSM,+DS,+ES"},
                 Final::Ok,
                 0};
}

Reply capabilities(Modem&, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    return Reply::info("+GCAP: +CGSM,+DS,+ES");
}

Reply subscriberIdentity(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    if (command.form != AtCommand::Form::Action) return notSupported();
    // The SIM check comes first, so the IMSI is not reported while the modem returns an error for
    // the SIM.
    if (std::optional<Reply> error = modem.simNotReadyError(false)) return *error;
    return Reply::info(modem.sim().imsi());
}

Reply subscriberNumber(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    if (command.form != AtCommand::Form::Action) return notSupported();
    if (std::optional<Reply> error = modem.simNotReadyError(false)) return *error;
    const std::string& number = modem.sim().msisdn();
    // A subscriber without a number gets a plain OK with no +CNUM line. This test also protects
    // front() below, which is undefined on an empty string.
    if (number.empty()) return Reply::ok();
    // 145 marks an international number, recognised by its leading plus sign; other numbers get
    // 129.
    int type = number.front() == '+' ? 145 : 129;
    return Reply::info("+CNUM: \"\"," + quoted(number) + "," + std::to_string(type));
}

}  // namespace

void addIdentityCommands(CommandTable& table) {
    table["I"] = information;
    table["+GCAP"] = capabilities;
    // The chained assignment gives the +CG name and its short form the same handler, so the two
    // can't drift apart.
    table["+CGMI"] = table["+GMI"] = identityField(&Identity::manufacturer);
    table["+CGMM"] = table["+GMM"] = identityField(&Identity::model);
    table["+CGMR"] = table["+GMR"] = identityField(&Identity::revision);
    table["+CGSN"] = table["+GSN"] = identityField(&Identity::imei);
    table["+CIMI"] = subscriberIdentity;
    table["+CNUM"] = subscriberNumber;
}

}  // namespace modemsim
