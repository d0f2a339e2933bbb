// The serial interface's own commands (echo, result codes, profiles, S registers) and the
// error-report and character-set settings.
#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

// The flag is a reference into the modem's settings, so the assignment takes effect at once. A
// missing digit reads as 0 and clears the flag: plain "E" turns echo off. A value above 1 gives an
// error and leaves the flag as it was.
Reply setFlag(const AtCommand& command, bool& flag) {
    std::optional<int> value = basicValue(command, 1);
    if (!value) return Reply::error();
    flag = *value == 1;
    return Reply::ok();
}

Reply echo(Modem& modem, const AtCommand& command) { return setFlag(command, modem.settings().echo); }

Reply verbose(Modem& modem, const AtCommand& command) {
    return setFlag(command, modem.settings().style.verbose);
}

Reply quiet(Modem& modem, const AtCommand& command) { return setFlag(command, modem.settings().style.quiet); }

Reply reset(Modem& modem, const AtCommand& command) {
    // Profile 0 is the only one accepted, either written out or implied by a missing number.
    if (!basicValue(command, 0)) return Reply::error();
    modem.resetSettings();
    return Reply::ok();
}

// Settings that a serial modem accepts and that do not change what the simulator does.
Reply accepted(Modem&, const AtCommand& command) {
    // The value is checked against 0 to 9 and then dropped.
    return basicValue(command, 9) ? Reply::ok() : Reply::error();
}

// S registers arrive by their full name ("S7"); the modem looks them up under "S".
Reply sRegister(Modem& modem, const AtCommand& command) {
    // Four characters leave at most three after the S, which keeps std::stoi within the range of
    // int.
    if (command.name.size() > 4) return Reply::error();
    int index = std::stoi(command.name.substr(1));
    auto& registers = modem.settings().sRegisters;
    if (index > 255) return Reply::error();
    if (command.form == AtCommand::Form::Read) {
        // Room for three digits and the terminator; the Set path below refuses values over 255, so
        // it stores none that needs more.
        char text[4];
        // The count test lets an unset register read as 000 without creating an entry for it.
        snprintf(text, sizeof text, "%03d", registers.count(index) ? registers[index] : 0);
        return Reply::info(text);
    }
    // The length is tested before std::stoi runs, since an empty text or a very long number would
    // make it throw.
    if (command.args.empty() || command.args.size() > 3 || std::stoi(command.args) > 255)
        return Reply::error();
    registers[index] = std::stoi(command.args);
    return Reply::ok();
}

Reply errorReports(Modem& modem, const AtCommand& command) {
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CMEE: (0-2)");
        case AtCommand::Form::Read:
            return Reply::info("+CMEE: " + std::to_string(modem.settings().style.cmee));
        case AtCommand::Form::Set: {
            std::optional<AtParams> params = paramsOf(command);
            // Unparsable parameters and a mode outside 0 to 2 both end as none, so one test covers
            // them and the old mode stays.
            std::optional<long> mode = params ? params->number(0, 0, 2) : std::nullopt;
            if (!mode) return badParameters();
            modem.settings().style.cmee = static_cast<int>(*mode);
            return Reply::ok();
        }
        case AtCommand::Form::Action:
            // The command without a value selects mode 0.
            modem.settings().style.cmee = 0;
            return Reply::ok();
    }
    // Only a form value outside the four cases gets here; without this return the function could
    // run off its end.
    return notSupported();
}

Reply characterSet(Modem& modem, const AtCommand& command) {
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CSCS: (\"GSM\",\"IRA\",\"UCS2\")");
        case AtCommand::Form::Read:
            return Reply::info("+CSCS: " + quoted(std::string(charsetName(modem.settings().charset))));
        case AtCommand::Form::Set: {
            std::optional<AtParams> params = paramsOf(command);
            // An unknown name gives none, and the current character set is kept.
            std::optional<Charset> charset = params ? charsetFromName(params->text(0)) : std::nullopt;
            if (!charset) return badParameters();
            modem.settings().charset = *charset;
            return Reply::ok();
        }
        case AtCommand::Form::Action:
            return notSupported();
    }
    return notSupported();
}

}  // namespace

void addBasicCommands(CommandTable& table) {
    table["E"] = echo;
    table["V"] = verbose;
    table["Q"] = quiet;
    table["Z"] = reset;
    // Both names share one handler, so "&F" and "Z" restore the same settings.
    table["&F"] = reset;
    for (const char* name : {"&C", "&D", "&K", "&W", "&S", "X", "M", "L"}) table[name] = accepted;
    table["S"] = sRegister;
    table["+CMEE"] = errorReports;
    table["+CSCS"] = characterSet;
}

}  // namespace modemsim
