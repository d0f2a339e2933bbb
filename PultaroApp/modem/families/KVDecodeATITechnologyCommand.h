#pragma once
// The Ati family's technology decoder: "AT$URRATATT?" tells EDGE apart;
// where the operator answer says UMTS, "AT$URHSPA?" tells which high-speed
// variant is in use. Anything the modem does not answer keeps the base
// decoding.

#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"

class KVDecodeATITechnologyCommand final : public KVDecodeTechnologyCommand {
  public:
    using KVDecodeTechnologyCommand::KVDecodeTechnologyCommand;

    int decodeNetworkTechnology(int rawTech) override;
};
