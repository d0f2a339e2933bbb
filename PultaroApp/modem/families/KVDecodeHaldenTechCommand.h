#pragma once
// The Halden family's technology decoder: "AT^SYSINFOEX" gives the sub-mode
// in use; a modem that does not know that command is asked the older
// "AT^SYSINFO" instead. A sub-mode it does not know keeps the base decoding.

#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"

class KVDecodeHaldenTechCommand final : public KVDecodeTechnologyCommand {
  public:
    using KVDecodeTechnologyCommand::KVDecodeTechnologyCommand;

    int decodeNetworkTechnology(int rawTech) override;
    // The decoding through "AT^SYSINFO" alone.
    int decodeNetworkTechnology_legacy(int rawTech);
};
