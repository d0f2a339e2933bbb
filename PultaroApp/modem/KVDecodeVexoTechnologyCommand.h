#pragma once
// The Vexo family's technology decoder: "AT+ZPAS?" names the technology in
// use. Unlike the other families it has no fallback: a name it does not know,
// or no answer, is an unknown technology.

#include "PultaroApp/modem/KVDecodeTechnologyCommand.h"

class KVDecodeVexoTechnologyCommand final : public KVDecodeTechnologyCommand {
  public:
    using KVDecodeTechnologyCommand::KVDecodeTechnologyCommand;

    int decodeNetworkTechnology(int rawTech) override;
};
