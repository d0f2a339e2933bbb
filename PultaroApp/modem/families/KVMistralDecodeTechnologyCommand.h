#pragma once
// The Mistral family's technology decoder: "AT*CNTI=0" names the technology
// in use; a name it does not know keeps the base decoding.

#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"

class KVMistralDecodeTechnologyCommand final : public KVDecodeTechnologyCommand {
  public:
    using KVDecodeTechnologyCommand::KVDecodeTechnologyCommand;

    int decodeNetworkTechnology(int rawTech) override;
};
