// Command handlers by name; the standard set and each family's vendor set fill one table.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/modemsim/AtCommand.h"
#include "tools/modemsim/Reply.h"

namespace modemsim {

// The handler type takes a Modem by reference, so this declaration is enough and the header needs
// no include for it.
class Modem;

using CommandHandler = std::function<Reply(Modem&, const AtCommand&)>;
using CommandTable = std::map<std::string, CommandHandler>;

void addBasicCommands(CommandTable& table);
void addIdentityCommands(CommandTable& table);
void addSimCommands(CommandTable& table);
void addSimAccessCommands(CommandTable& table);
void addNetworkCommands(CommandTable& table);
void addPhonebookCommands(CommandTable& table);
void addMessageCommands(CommandTable& table);
void addUssdCommands(CommandTable& table);
void addPacketCommands(CommandTable& table);

// Builds a new table on each call, so a caller can add or replace handlers without touching
// another's copy. The map holds one handler per name: should two sets bring the same name, one of
// them is lost.
inline CommandTable standardCommands() {
    CommandTable table;
    addBasicCommands(table);
    addIdentityCommands(table);
    addSimCommands(table);
    addSimAccessCommands(table);
    addNetworkCommands(table);
    addPhonebookCommands(table);
    addMessageCommands(table);
    addUssdCommands(table);
    addPacketCommands(table);
    return table;
}

}  // namespace modemsim
