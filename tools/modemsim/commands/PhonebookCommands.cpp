// Phonebook storage selection, reading and writing: +CPBS, +CPBR, +CPBW.
#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/Text.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

// Serves the phonebook commands on whichever storage is currently selected, so +CPBS decides what
// the read and write commands see. Entries sit in an ordered map keyed by slot, with slots running
// from 1 to the storage's capacity. Text is converted from the terminal's character set on writing
// and back to it on reading, apart from raw entries. Apart from listing the storage names, work on
// a storage requires the SIM check to pass first.
bool isDialChar(char c) {
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == 'P' || c == 'W' || c == 'p' || c == 'w' ||
           c == ',';
}

// Raw entries go out exactly as stored; other text is converted at this moment, so the output
// follows the character set in force when reading.
std::string entryLine(Modem& modem, int index, const PhonebookEntry& entry) {
    return "+CPBR: " + std::to_string(index) + "," + quoted(entry.number) + "," + std::to_string(entry.type) +
           "," + quoted(entry.raw ? entry.text : modem.toTerminal(entry.text));
}

Reply storageSelection(Modem& modem, const AtCommand& command) {
    Phonebook& phonebook = modem.phonebook();
    switch (command.form) {
        // The names are listed without the SIM check, unlike the other forms that touch a storage.
        case AtCommand::Form::Test: {
            std::string list;
            for (const std::string& name : phonebook.names())
                list += (list.empty() ? "" : ",") + quoted(name);
            return Reply::info("+CPBS: (" + list + ")");
        }
        case AtCommand::Form::Read: {
            if (std::optional<Reply> error = modem.simNotReadyError(false)) return *error;
            PhonebookStorage& storage = phonebook.current();
            return Reply::info("+CPBS: " + quoted(phonebook.selected()) + "," +
                               std::to_string(storage.entries.size()) + "," +
                               std::to_string(storage.capacity));
        }
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    // Parameters are checked before the SIM, so a malformed Set gives the parameter error whatever
    // state the card is in.
    if (!params || params->size() != 1) return badParameters();
    if (std::optional<Reply> error = modem.simNotReadyError(false)) return *error;
    if (!phonebook.select(params->text(0))) return notSupported();
    return Reply::ok();
}

Reply readEntries(Modem& modem, const AtCommand& command) {
    // Even the Test form needs the SIM here, because its answer contains the capacity of the
    // selected storage.
    if (std::optional<Reply> error = modem.simNotReadyError(false)) return *error;
    PhonebookStorage& storage = modem.phonebook().current();
    if (command.form == AtCommand::Form::Test) {
        return Reply::info("+CPBR: (1-" + std::to_string(storage.capacity) + ")," +
                           std::to_string(Phonebook::kNumberLength) + "," +
                           std::to_string(Phonebook::kTextLength));
    }
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    if (!params || params->size() > 2) return badParameters();
    std::optional<long> first = params->number(0, 1, storage.capacity);
    // With one index the range is that single slot. An index outside the capacity, or a range
    // running backwards, gives the invalid index error.
    std::optional<long> last = params->has(1) ? params->number(1, 1, storage.capacity) : first;
    if (!first || !last || *last < *first) return Reply::cme(cme::kInvalidIndex);
    Reply reply;
    // lower_bound jumps to the first used slot at or after the start: for 5,9 with entries in 6
    // and 12, only 6 is listed. Free slots are skipped silently, and a range without entries adds
    // no lines.
    for (auto it = storage.entries.lower_bound(static_cast<int>(*first));
         it != storage.entries.end() && it->first <= *last; ++it)
        reply.lines.push_back(entryLine(modem, it->first, it->second));
    return reply;
}

Reply writeEntry(Modem& modem, const AtCommand& command) {
    if (std::optional<Reply> error = modem.simNotReadyError(false)) return *error;
    PhonebookStorage& storage = modem.phonebook().current();
    if (command.form == AtCommand::Form::Test) {
        return Reply::info("+CPBW: (1-" + std::to_string(storage.capacity) + ")," +
                           std::to_string(Phonebook::kNumberLength) + ",(129,145)," +
                           std::to_string(Phonebook::kTextLength));
    }
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    if (!params || params->size() > 4) return badParameters();
    // Slot 0 stands for "the first free one" when no index is given.
    int slot = 0;
    if (params->has(0)) {
        std::optional<long> index = params->number(0, 1, storage.capacity);
        if (!index) return Reply::cme(cme::kInvalidIndex);
        slot = static_cast<int>(*index);
    }
    // An index without a number deletes that slot, used or not. With neither there is nothing to
    // act on.
    if (!params->has(1)) {
        if (slot == 0) return badParameters();
        storage.entries.erase(slot);
        return Reply::ok();
    }
    std::string number = params->text(1);
    if (number.size() > Phonebook::kNumberLength) return Reply::cme(cme::kDialStringTooLong);
    // A plus is accepted at the first position only, so "+123" passes and "1+23" fails.
    for (size_t i = 0; i < number.size(); ++i)
        if (!isDialChar(number[i]) && !(i == 0 && number[i] == '+'))
            return Reply::cme(cme::kInvalidDialChars);
    // An explicit type must lie in 128 to 255. Otherwise the number decides: a leading plus gives
    // 145, anything else 129.
    std::optional<long> type = params->has(2) ? params->number(2, 128, 255)
                                              : std::optional<long>(number.starts_with("+") ? 145 : 129);
    if (!type) return badParameters();
    std::optional<std::string> text = modem.fromTerminal(params->text(3));
    if (!text) return Reply::cme(cme::kInvalidTextChars);
    // The limit counts characters, not UTF-8 bytes: "é" takes two bytes but counts once. Text that
    // doesn't decode gets the same error as text that is too long.
    std::optional<std::u32string> characters = decodeUtf8(*text);
    if (!characters || characters->size() > Phonebook::kTextLength) return Reply::cme(cme::kTextTooLong);
    // The free slot is sought only after the checks on number, type and text, so those errors take
    // precedence over a full memory. A result of 0 from firstFree is taken as no room.
    if (slot == 0) slot = storage.firstFree();
    if (slot == 0) return Reply::cme(cme::kMemoryFull);
    // Replaces whatever the slot held. The UTF-8 text is stored rather than the terminal's form,
    // which is why entryLine converts it again.
    storage.entries[slot] = PhonebookEntry{number, static_cast<int>(*type), *text};
    return Reply::ok();
}

}  // namespace

void addPhonebookCommands(CommandTable& table) {
    table["+CPBS"] = storageSelection;
    table["+CPBR"] = readEntries;
    table["+CPBW"] = writeEntry;
}

}  // namespace modemsim
