// Functionality level, registration reports, operator selection and signal quality.
#include <algorithm>

#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

bool offers(const Operator& op, Rat rat) {
    return std::find(op.rats.begin(), op.rats.end(), rat) != op.rats.end();
}

Reply functionality(Modem& modem, const AtCommand& command) {
    Network& network = modem.network();
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CFUN: (0,1,4),(0-1)");
        case AtCommand::Form::Read:
            return Reply::info("+CFUN: " + std::to_string(network.functionality));
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    std::optional<long> level = params ? params->number(0, 0, 4) : std::nullopt;
    // 2 and 3 lie inside the parsed range but are not offered, in line with the test reply.
    if (!level || *level == 2 || *level == 3) return badParameters();
    std::optional<long> restart = params->has(1) ? params->number(1, 0, 1) : 0;
    if (!restart) return badParameters();
    // The power cycle comes before the new level is stored, so the requested level holds whatever
    // the cycle leaves behind. Both parameters have been checked by now, and a bad command does
    // not restart the modem.
    if (*restart == 1) modem.powerCycle(modem.now());
    int before = network.functionality;
    network.functionality = static_cast<int>(*level);
    // Registration starts again when level 1 is newly reached or a restart was asked for.
    // Repeating "+CFUN=1" at level 1 leaves the present registration alone.
    if (network.functionality == 1 && (before != 1 || *restart == 1)) modem.restartRegistration();
    return Reply::ok();
}

// Returns one handler body for the three report commands. The captured domain selects both the
// command name and the setting each time the handler runs.
CommandHandler registrationReports(RegistrationDomain domain) {
    return [domain](Modem& modem, const AtCommand& command) {
        Settings& settings = modem.settings();
        const char* name = domain == RegistrationDomain::Circuit  ? "+CREG"
                           : domain == RegistrationDomain::Packet ? "+CGREG"
                                                                  : "+CEREG";
        // A reference to the chosen setting, so the assignment at the end stores the new mode in
        // the modem.
        int& mode = domain == RegistrationDomain::Circuit  ? settings.cregMode
                    : domain == RegistrationDomain::Packet ? settings.cgregMode
                                                           : settings.ceregMode;
        switch (command.form) {
            case AtCommand::Form::Test:
                return Reply::info(std::string(name) + ": (0-2)");
            case AtCommand::Form::Read:
                return Reply::info(modem.registrationReport(domain, mode, true));
            case AtCommand::Form::Action:
                return notSupported();
            case AtCommand::Form::Set:
                break;
        }
        std::optional<AtParams> params = paramsOf(command);
        std::optional<long> value = params ? params->number(0, 0, 2) : std::nullopt;
        if (!value) return badParameters();
        mode = static_cast<int>(*value);
        return Reply::ok();
    };
}

Reply signalQuality(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("+CSQ: (0-31,99),(0-7,99)");
    if (command.form != AtCommand::Form::Action) return notSupported();
    const Network& network = modem.network();
    // 99,99 is the "not known" reply. A denied registration still reports real values, just as a
    // successful one does.
    if (!modem.registered() && modem.registration(false) != reg::kDenied) return Reply::info("+CSQ: 99,99");
    return Reply::info("+CSQ: " + std::to_string(network.rssi()) + "," + std::to_string(network.ber()));
}

std::string operatorName(Modem& modem, const Operator& op, int format) {
    // The numeric form is returned as it is; the two names go through the terminal's character
    // set.
    if (format == 2) return op.numeric;
    return modem.toTerminal(format == 0 ? op.longName : op.shortName);
}

Reply operatorList(Modem& modem) {
    Network& network = modem.network();
    // Searching for operators needs full functionality, level 1.
    if (network.functionality != 1) return Reply::cme(cme::kNoNetworkService);
    // Left null while unregistered, so no entry below can be marked as in use.
    const Operator* serving = modem.registered() ? network.servingOperator() : nullptr;
    std::optional<Tech> current = network.currentTech();
    std::string line = "+COPS: ";
    for (const Operator& op : network.operators()) {
        // An operator gets one entry for each layer that it offers and that the network currently
        // has a technology for.
        for (Rat rat : {Rat::Gsm, Rat::Umts, Rat::Lte}) {
            std::optional<Tech> tech = network.layer(rat);
            if (!offers(op, rat) || !tech) continue;
            // Operators are compared by address, which is why the loop binds them by reference: a
            // copy would never equal the serving one.
            bool inUse = serving == &op && current && ratOf(*current) == rat;
            // Forbidden (3) wins over in use (2); the rest are available (1).
            int stat = op.forbidden ? 3 : inUse ? 2 : 1;
            // The entry in use reports the technology of the moment, the others the one set for
            // their layer.
            int act = accessTechnology(inUse ? *current : *tech, network.detailedAccessTechnology());
            line += "(" + std::to_string(stat) + "," + quoted(modem.toTerminal(op.longName)) + "," +
                    quoted(modem.toTerminal(op.shortName)) + "," + quoted(op.numeric) + "," +
                    std::to_string(act) + "),";
        }
    }
    // Each entry already ends in a comma, so the one added here makes the empty field between the
    // operators and the supported ranges.
    return Reply::info(line + ",(0-4),(0-2)");
}

Reply operatorSelection(Modem& modem, const AtCommand& command) {
    Network& network = modem.network();
    switch (command.form) {
        case AtCommand::Form::Test:
            return operatorList(modem);
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Read: {
            std::string line = "+COPS: " + std::to_string(network.selectionMode);
            const Operator* op = network.servingOperator();
            std::optional<Tech> tech = network.currentTech();
            // Without a serving operator the reply stops after the selection mode.
            if (!modem.registered() || !op || !tech) return Reply::info(line);
            int act = accessTechnology(*tech, network.detailedAccessTechnology());
            return Reply::info(line + "," + std::to_string(network.format) + "," +
                               quoted(operatorName(modem, *op, network.format)) + "," + std::to_string(act));
        }
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    std::optional<long> mode = params ? params->number(0, 0, 4) : std::nullopt;
    if (!mode) return badParameters();
    // A missing format means the one in force, so later steps can store it without a further test.
    std::optional<long> format =
        params->has(1) ? params->number(1, 0, 2) : std::optional<long>(network.format);
    if (!format) return badParameters();
    switch (*mode) {
        case 0:
            network.format = static_cast<int>(*format);
            network.selectionMode = 0;
            modem.restartRegistration();
            return Reply::ok();
        case 2:
            // Records the mode and nothing else: the format stays and registration is not
            // restarted.
            network.selectionMode = 2;
            return Reply::ok();
        case 3:
            // Mode 3 exists to set the format, so here a missing one is an error. The selection
            // mode is left as it was.
            if (!params->has(1)) return badParameters();
            network.format = static_cast<int>(*format);
            return Reply::ok();
        default:
            break;
    }
    // Manual selection (1), falling back to automatic when it fails (4).
    if (!params->has(1) || !params->has(2)) return badParameters();
    // A missing technology leaves the choice of layer open, while one that is present but outside
    // 0 to 7 is an error.
    std::optional<long> act = params->has(3) ? params->number(3, 0, 7) : std::nullopt;
    if (params->has(3) && !act) return badParameters();
    // A numeric operator is taken literally; a name must first be converted from the terminal's
    // character set.
    std::optional<std::string> name =
        *format == 2 ? std::optional<std::string>(params->text(2)) : modem.fromTerminal(params->text(2));
    const Operator* op = name ? network.findOperator(static_cast<int>(*format), *name) : nullptr;
    std::optional<Rat> rat = act ? ratOfAccessTechnology(*act) : std::nullopt;
    int failure = 0;
    // The missing operator is dealt with first because the next two cases dereference op.
    if (network.functionality != 1 || !op) {
        failure = cme::kNoNetworkService;
    } else if (op->forbidden) {
        failure = cme::kNetworkNotAllowed;
    } else if (act && (!rat || !offers(*op, *rat) || !network.layer(*rat))) {
        failure = cme::kNoNetworkService;
    }
    // The new format is kept even when the selection itself fails.
    network.format = static_cast<int>(*format);
    if (failure != 0) {
        // A failed manual selection returns before the mode or the registration is touched. The
        // same failure under mode 4 switches to automatic, registers again and ends in OK.
        if (*mode == 1) return Reply::cme(failure);
        network.selectionMode = 0;
    } else {
        network.selectionMode = 1;
        // The numeric code is stored whichever format named the operator. The layer beside it
        // stays empty when no technology was given.
        network.manualOperator = op->numeric;
        network.manualRat = rat;
    }
    modem.restartRegistration();
    return Reply::ok();
}

}  // namespace

void addNetworkCommands(CommandTable& table) {
    table["+CFUN"] = functionality;
    // The three report commands differ only in the domain given to the shared factory.
    table["+CREG"] = registrationReports(RegistrationDomain::Circuit);
    table["+CGREG"] = registrationReports(RegistrationDomain::Packet);
    table["+CEREG"] = registrationReports(RegistrationDomain::Eps);
    table["+CSQ"] = signalQuality;
    table["+COPS"] = operatorSelection;
}

}  // namespace modemsim
