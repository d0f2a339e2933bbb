#pragma once
// The Averon family's technology decoder: "AT+SSND?" names the technology in
// use; a name it does not know keeps the base decoding.

#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"

class KVAveronDecodeTechnology final : public KVDecodeTechnologyCommand {
  public:
    using KVDecodeTechnologyCommand::KVDecodeTechnologyCommand;

    int decodeNetworkTechnology(int rawTech) override;
};
