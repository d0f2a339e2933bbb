#pragma once
// The Vexo family's technology decoder: "AT+ZPAS?" names the technology in
// use. A name it does not know ("LTE", "GPRS/EDGE"), or no answer, falls back
// to the base decoding of the operator answer's access technology.

#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"

class KVDecodeVexoTechnologyCommand final : public KVDecodeTechnologyCommand {
  public:
    using KVDecodeTechnologyCommand::KVDecodeTechnologyCommand;

    int decodeNetworkTechnology(int rawTech) override;
};
