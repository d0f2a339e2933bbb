#pragma once
// Refines the access technology of an operator answer into the application's
// technology code. The base decoding uses the standard values alone; a
// modem family's decoder asks the modem a command of its own and falls back
// to the base decoding. Runs inside an update, on the port's worker.

#include <memory>

#include "PultaroApp/foundation/operations/KVOperation.h"

class KVATCommand;

class KVDecodeTechnologyCommand : public KVOperation {
  public:
    explicit KVDecodeTechnologyCommand(int rawTech) : rawTech_(rawTech) {}

    // decodedTechnology = decodeNetworkTechnology(rawTech).
    void main() override;

    // The base decoding; unknown values log "Network techn unknown %d" and give -1.
    virtual int decodeNetworkTechnology(int rawTech);

    int rawTech() const { return rawTech_; }
    int decodedTechnology() const { return decodedTechnology_; }
    void setDecodedTechnology(int technology) { decodedTechnology_ = technology; }

  protected:
    // Runs a family's command in place on this decoder's port (the caller's
    // thread is already the port's worker); true when it succeeded. Without
    // a port it fails at once, so the decoder gives its fallback.
    bool runCommand(const std::shared_ptr<KVATCommand>& command);

  private:
    int rawTech_;
    int decodedTechnology_ = -1;
};
