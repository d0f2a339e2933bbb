// PIN, PUK and the SIM PIN lock: +CPIN, +CLCK on the "SC" facility, +CPWD.
#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/Text.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

// Lets the terminal unlock the SIM, query or switch its PIN lock and change the PIN. Each Set
// handler checks the parameters first, then rejects a card that can take no code, and only then
// calls the SIM, whose result replyFor turns into an AT answer. Code checks and state changes are
// left to the object behind modem.sim(). The order matters: a malformed command is refused before
// any code reaches the card.
constexpr size_t kMaxSimCodeLength = 16;

// Shared by the handlers so that equal results give equal errors.
Reply replyFor(Modem& modem, SimResult result) {
    switch (result) {
        case SimResult::Ok:
            return Reply::ok();
        case SimResult::WrongCode:
            return Reply::cme(cme::kIncorrectPassword);
        case SimResult::NotAllowed:
            return Reply::cme(cme::kNotAllowed);
        case SimResult::BadNewPin:
            return badParameters();
        case SimResult::WrongState:
            // The SIM's own state gives the more exact error; the fallback covers a state for
            // which simNotReadyError has none.
            return modem.simNotReadyError(false).value_or(Reply::cme(cme::kNotAllowed));
    }
    return Reply::cme(cme::kPhoneFailure);
}

// Errors of a SIM that can't take any code at all.
std::optional<Reply> unusableSim(Modem& modem) {
    // Waiting for a PIN or PUK doesn't count as unusable, since entering codes is the way out of
    // those states.
    SimState state = modem.sim().state();
    if (state == SimState::Absent || state == SimState::Failure || state == SimState::Blocked)
        return modem.simNotReadyError(false);
    return std::nullopt;
}

// Covers all parameters, the facility name and mode included. It is only an upper bound: a new PIN
// the card rejects comes back as BadNewPin.
bool codesFit(const AtParams& params) {
    for (size_t i = 0; i < params.size(); ++i)
        if (params.text(i).size() > kMaxSimCodeLength) return false;
    return true;
}

Reply pin(Modem& modem, const AtCommand& command) {
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::ok();
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Read: {
            if (std::optional<Reply> error = unusableSim(modem)) return *error;
            // States without a prompt of their own read as READY; unusable cards have already been
            // turned away above.
            switch (modem.sim().state()) {
                case SimState::PinRequired:
                    return Reply::info("+CPIN: SIM PIN");
                case SimState::PukRequired:
                    return Reply::info("+CPIN: SIM PUK");
                case SimState::NetworkPinRequired:
                    return Reply::info("+CPIN: PH-NET PIN");
                default:
                    return Reply::info("+CPIN: READY");
            }
        }
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    if (!params || !params->has(0) || params->size() > 2 || !codesFit(*params)) return badParameters();
    if (std::optional<Reply> error = unusableSim(modem)) return *error;
    SimResult result;
    // The same command has two meanings. While the card waits for a PUK, the first parameter is
    // the PUK and the second the new PIN.
    if (modem.sim().state() == SimState::PukRequired) {
        // Without a new PIN the reply comes before enterPuk is called, so the PUK isn't tried.
        if (!params->has(1)) return Reply::cme(cme::kSimPukRequired);
        result = modem.sim().enterPuk(params->text(0), params->text(1));
    } else {
        result = modem.sim().enterPin(params->text(0));
    }
    // Registration restarts only after an accepted code; a refused one leaves it untouched.
    if (result == SimResult::Ok) modem.restartRegistration();
    return replyFor(modem, result);
}

Reply facilityLock(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("+CLCK: (\"SC\")");
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    if (!params || !codesFit(*params)) return badParameters();
    std::optional<long> mode = params->number(1, 0, 2);
    if (!mode) return badParameters();
    if (toUpper(params->text(0)) != "SC") return notSupported();
    if (std::optional<Reply> error = unusableSim(modem)) return *error;
    // Mode 2 only asks for the lock state, so it is answered before the PIN is required.
    if (*mode == 2) return Reply::info(std::string("+CLCK: ") + (modem.sim().lockEnabled() ? "1" : "0"));
    if (!params->has(2)) return badParameters();
    // Mode 1 switches the lock on and mode 0 off; both hand the PIN to the card.
    return replyFor(modem, modem.sim().setLock(*mode == 1, params->text(2)));
}

Reply changePassword(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("+CPWD: (\"SC\",8)");
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    // The old and the new PIN must both be present. A missing facility name isn't caught here but
    // by the comparison with "SC".
    if (!params || params->size() != 3 || !params->has(1) || !params->has(2) || !codesFit(*params))
        return badParameters();
    // Upper-casing first means that "sc" is accepted too.
    if (toUpper(params->text(0)) != "SC") return notSupported();
    if (std::optional<Reply> error = unusableSim(modem)) return *error;
    return replyFor(modem, modem.sim().changePin(params->text(1), params->text(2)));
}

}  // namespace

void addSimCommands(CommandTable& table) {
    table["+CPIN"] = pin;
    table["+CLCK"] = facilityLock;
    table["+CPWD"] = changePassword;
}

}  // namespace modemsim
