#pragma once
// A modem family's own command, as the families and their decoders send it:
// 10 tries more on "SIM busy" and a 1 s time-out unless said otherwise.

#include <QString>
#include <memory>

#include "PultaroApp/modem/commands/KVATCommand.h"

namespace pn {

constexpr int kVendorCommandRetries = 10;

inline std::shared_ptr<KVATCommand> makeVendorCommand(const QString& text, int retries = kVendorCommandRetries,
                                                      int timeoutSeconds = KVATCommand::kDefaultTimeout) {
    auto command = KVATCommand::create(text);
    command->setRetries(retries);
    command->setTimeout(timeoutSeconds);
    return command;
}

// The command's answer; empty when it got none.
inline QString answerOf(const KVATCommand& command) { return command.response().value_or(QString()); }

}  // namespace pn
