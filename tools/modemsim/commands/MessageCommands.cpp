// Short messages in PDU mode: service, format, storages, listing, reading, deleting, sending,
// the service centre and new-message indications.
#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/SmsPdu.h"
#include "tools/modemsim/Text.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

// Upper limit of the length that +CMGS accepts; the lower limit, 7, stands at the check itself.
constexpr long kMaxTpduLength = 176;

// Handlers return this error as it is when there is one, and do so before they look at the
// storages.
std::optional<Reply> notReady(Modem& modem) { return modem.simNotReadyError(true); }

Reply service(Modem& modem, const AtCommand& command) {
    MessageSettings& settings = modem.messageSettings();
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CSMS: (0,1)");
        case AtCommand::Form::Read:
            return Reply::info("+CSMS: " + std::to_string(settings.service) + ",1,1,1");
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Set:
            break;
    }
    std::optional<AtParams> params = paramsOf(command);
    std::optional<long> value = params ? params->number(0, 0, 1) : std::nullopt;
    // Failures in this group are mostly reported as CMS errors, not as the CME errors that
    // badParameters() gives. The stored service is unchanged on this path.
    if (!value) return Reply::cms(cms::kNotSupported);
    settings.service = static_cast<int>(*value);
    return Reply::info("+CSMS: 1,1,1");
}

Reply format(Modem&, const AtCommand& command) {
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CMGF: (0)");
        case AtCommand::Form::Read:
            return Reply::info("+CMGF: 0");
        case AtCommand::Form::Action:
            // Without a value the command means format 0, which is the format already in force, so
            // there is nothing to store.
            return Reply::ok();
        case AtCommand::Form::Set:
            break;
    }
    // Text mode is not offered: the simulator speaks PDU mode only.
    std::optional<AtParams> params = paramsOf(command);
    // The range lets 1 through, but the last line refuses it with the same error as an unreadable
    // value.
    std::optional<long> mode = params ? params->number(0, 0, 1) : std::nullopt;
    if (!mode) return Reply::cms(cms::kNotSupported);
    return *mode == 0 ? Reply::ok() : Reply::cms(cms::kNotSupported);
}

// Gives "used,capacity", for example "3,20". The result of find is used without a null test, so
// the name must be one that the stores know.
std::string storageCounts(MessageStores& stores, const std::string& name) {
    MessageStorage* storage = stores.find(name);
    return std::to_string(storage->messages.size()) + "," + std::to_string(storage->capacity);
}

Reply preferredStorage(Modem& modem, const AtCommand& command) {
    MessageStores& stores = modem.messages();
    // Answered before the SIM check, since the names are all it needs.
    if (command.form == AtCommand::Form::Test) {
        std::string list;
        // The one list is repeated for each of the three places: reading, writing and receiving.
        for (const std::string& name : stores.names()) list += (list.empty() ? "" : ",") + quoted(name);
        return Reply::info("+CPMS: (" + list + "),(" + list + "),(" + list + ")");
    }
    if (std::optional<Reply> error = notReady(modem)) return *error;
    if (command.form == AtCommand::Form::Read) {
        return Reply::info(
            "+CPMS: " + quoted(stores.readStorage) + "," + storageCounts(stores, stores.readStorage) + "," +
            quoted(stores.writeStorage) + "," + storageCounts(stores, stores.writeStorage) + "," +
            quoted(stores.receiveStorage) + "," + storageCounts(stores, stores.receiveStorage));
    }
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    // The first storage is required, while the second and third may be missing. The limit of three
    // also keeps the index into slots within bounds.
    if (!params || !params->has(0) || params->size() > 3) return Reply::cms(cms::kNotSupported);
    // The order matches the order of the command's parameters.
    std::string* slots[] = {&stores.readStorage, &stores.writeStorage, &stores.receiveStorage};
    // All names are checked before any is stored, so a bad third name leaves the first two
    // preferences unchanged as well.
    for (size_t i = 0; i < params->size(); ++i)
        if (params->has(i) && !stores.find(params->text(i))) return Reply::cms(cms::kNotSupported);
    // An omitted place keeps its storage. Names are kept in upper case, so a script that sends
    // "sm" reads back "SM".
    for (size_t i = 0; i < params->size(); ++i)
        if (params->has(i)) *slots[i] = toUpper(params->text(i));
    return Reply::info("+CPMS: " + storageCounts(stores, stores.readStorage) + "," +
                       storageCounts(stores, stores.writeStorage) + "," +
                       storageCounts(stores, stores.receiveStorage));
}

Reply list(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::info("+CMGL: (0-4)");
    if (std::optional<Reply> error = notReady(modem)) return *error;
    // The command without a value lists the received unread messages.
    long wanted = msgstat::kReceivedUnread;
    if (command.form == AtCommand::Form::Set) {
        std::optional<AtParams> params = paramsOf(command);
        std::optional<long> stat = params ? params->number(0, 0, 4) : std::nullopt;
        if (!stat) return Reply::cms(cms::kInvalidPduParameter);
        wanted = *stat;
    } else if (command.form != AtCommand::Form::Action) {
        return notSupported();
    }
    MessageStorage* storage = modem.messages().find(modem.messages().readStorage);
    Reply reply;
    // The message is bound by reference because listing it changes its status in the storage.
    for (auto& [index, message] : storage->messages) {
        if (wanted != msgstat::kAll && message.stat != wanted) continue;
        // Each message takes two lines: this header and then the PDU in hex. The field between the
        // two commas stays empty.
        reply.lines.push_back("+CMGL: " + std::to_string(index) + "," + std::to_string(message.stat) + ",," +
                              std::to_string(tpduLengthOf(message.pdu)));
        reply.lines.push_back(toHex(message.pdu));
        // The header above already holds the old status, so a message shows as unread in this
        // listing and as read in the next one.
        if (message.stat == msgstat::kReceivedUnread) message.stat = msgstat::kReceivedRead;
    }
    return reply;
}

Reply read(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    if (command.form != AtCommand::Form::Set) return notSupported();
    if (std::optional<Reply> error = notReady(modem)) return *error;
    MessageStorage* storage = modem.messages().find(modem.messages().readStorage);
    std::optional<AtParams> params = paramsOf(command);
    // Indexes count from 1 up to the capacity of the read storage.
    std::optional<long> index = params ? params->number(0, 1, storage->capacity) : std::nullopt;
    // The count test is needed as well as the range: operator[] below would otherwise create an
    // empty message in a free slot.
    if (!index || !storage->messages.count(static_cast<int>(*index)))
        return Reply::cms(cms::kInvalidMemoryIndex);
    StoredMessage& message = storage->messages[static_cast<int>(*index)];
    // The reply is built before the status changes, so the first read of a new message still
    // reports it as unread.
    Reply reply{{"+CMGR: " + std::to_string(message.stat) + ",," + std::to_string(tpduLengthOf(message.pdu)),
                 toHex(message.pdu)},
                Final::Ok,
                0};
    if (message.stat == msgstat::kReceivedUnread) message.stat = msgstat::kReceivedRead;
    return reply;
}

Reply erase(Modem& modem, const AtCommand& command) {
    // Here the SIM check comes even before the test form, whose reply looks into the storage for
    // its capacity.
    if (std::optional<Reply> error = notReady(modem)) return *error;
    MessageStorage* storage = modem.messages().find(modem.messages().readStorage);
    if (command.form == AtCommand::Form::Test)
        return Reply::info("+CMGD: (1-" + std::to_string(storage->capacity) + "),(0-4)");
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    if (!params || params->size() > 2) return Reply::cms(cms::kInvalidPduParameter);
    // A missing flag means 0, which deletes the single message at the index.
    std::optional<long> flag = params->has(1) ? params->number(1, 0, 4) : 0;
    if (!flag) return Reply::cms(cms::kInvalidPduParameter);
    if (*flag == 0) {
        std::optional<long> index = params->number(0, 1, storage->capacity);
        if (!index) return Reply::cms(cms::kInvalidMemoryIndex);
        // Erasing an index with no message does nothing and still ends in OK.
        storage->messages.erase(static_cast<int>(*index));
        // The deletion may have freed a slot, so held messages get their chance before the reply
        // is returned.
        modem.storeHeldMessages();
        return Reply::ok();
    }
    // 1 read, 2 read and sent, 3 read, sent and unsent, 4 all.
    for (auto it = storage->messages.begin(); it != storage->messages.end();) {
        int stat = it->second.stat;
        // The flags build on each other: with 2, read and sent messages go while unsent ones stay.
        // Received unread messages are removed by 4 alone.
        bool remove = stat == msgstat::kReceivedRead || (*flag >= 2 && stat == msgstat::kStoredSent) ||
                      (*flag >= 3 && stat == msgstat::kStoredUnsent) || *flag == 4;
        // erase returns the iterator after the removed entry. Advancing the erased one would be
        // undefined, so the loop header has no increment.
        it = remove ? storage->messages.erase(it) : std::next(it);
    }
    modem.storeHeldMessages();
    return Reply::ok();
}

Reply send(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    if (command.form != AtCommand::Form::Set) return notSupported();
    if (std::optional<Reply> error = notReady(modem)) return *error;
    std::optional<AtParams> params = paramsOf(command);
    // Exactly one parameter is allowed, a length from 7 to kMaxTpduLength.
    std::optional<long> length =
        params && params->size() == 1 ? params->number(0, 7, kMaxTpduLength) : std::nullopt;
    if (!length) return Reply::cms(cms::kInvalidPduParameter);
    // The length is handed over before the prompt is returned, so message entry has begun by the
    // time the terminal can answer it.
    modem.beginMessageEntry(static_cast<size_t>(*length));
    return Reply::prompt();
}

Reply centre(Modem& modem, const AtCommand& command) {
    MessageSettings& settings = modem.messageSettings();
    // The test form is answered without a SIM; reading and setting need one.
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    if (std::optional<Reply> error = notReady(modem)) return *error;
    // The address travels in the +CSCS character set, as every other text field does.
    if (command.form == AtCommand::Form::Read)
        return Reply::info("+CSCA: " + quoted(modem.toTerminal(settings.centre)) + "," +
                           std::to_string(settings.centreType));
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    // None stands for unparsable parameters, more than two of them, a missing address, or text
    // that can't be converted from the terminal's character set.
    std::optional<std::string> address =
        params && params->size() <= 2 && params->has(0) ? modem.fromTerminal(params->text(0)) : std::nullopt;
    // The encoded address is dropped; the call serves to refuse an address that could not be put
    // into a PDU.
    if (!address || !encodeAddress(*address)) return Reply::cms(cms::kInvalidPduParameter);
    // A given type must lie in 128 to 255. Without one the address decides: a leading plus sign
    // gives 145, anything else 129.
    std::optional<long> type = params->has(1) ? params->number(1, 128, 255)
                                              : std::optional<long>(address->starts_with("+") ? 145 : 129);
    if (!type) return Reply::cms(cms::kInvalidPduParameter);
    // Address and type are stored together after both have passed, so a bad type can't leave a new
    // address beside an old type.
    settings.centre = *address;
    settings.centreType = static_cast<int>(*type);
    return Reply::ok();
}

Reply indications(Modem& modem, const AtCommand& command) {
    // A reference into the settings, so assigning to it at the end changes the modem itself.
    std::array<int, 5>& values = modem.messageSettings().indications;
    switch (command.form) {
        case AtCommand::Form::Test:
            return Reply::info("+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)");
        case AtCommand::Form::Read: {
            std::string line = "+CNMI: ";
            // The comma goes before each value except the first, giving for example "+CNMI:
            // 2,1,0,0,0".
            for (size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + std::to_string(values[i]);
            return Reply::info(line);
        }
        case AtCommand::Form::Action:
            return notSupported();
        case AtCommand::Form::Set:
            break;
    }
    // Largest value for each position, in the order of the ranges in the test reply. The size
    // check below keeps the index inside this table.
    static const long kMax[] = {2, 3, 2, 2, 1};
    std::optional<AtParams> params = paramsOf(command);
    if (!params || params->size() > values.size()) return Reply::cms(cms::kNotSupported);
    // Changes go into a copy. In "+CNMI=2,9" the 9 exceeds the limit of 3, and the 2 already read
    // is discarded with it.
    std::array<int, 5> updated = values;
    for (size_t i = 0; i < params->size(); ++i) {
        // An empty position keeps its present value, so "+CNMI=,1" changes the second one alone.
        if (!params->has(i)) continue;
        std::optional<long> value = params->number(i, 0, kMax[i]);
        // The third position takes 0 or 2. Its limit of 2 would let 1 through, so that value needs
        // a test of its own.
        if (!value || (i == 2 && *value == 1)) return Reply::cms(cms::kNotSupported);
        updated[i] = static_cast<int>(*value);
    }
    values = updated;
    return Reply::ok();
}

}  // namespace

void addMessageCommands(CommandTable& table) {
    table["+CSMS"] = service;
    table["+CMGF"] = format;
    table["+CPMS"] = preferredStorage;
    table["+CMGL"] = list;
    table["+CMGR"] = read;
    table["+CMGD"] = erase;
    table["+CMGS"] = send;
    table["+CSCA"] = centre;
    table["+CNMI"] = indications;
}

}  // namespace modemsim
