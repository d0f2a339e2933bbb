/*
 * Runs a list of AT commands in place, one after another on the composite's own port, and folds
 * their answers into a single result. main() clears what the last try left, lets executeCommands()
 * walk the list, and repeats the whole list only while response() reads as SIM busy. The two share
 * lastSuccessfulCommand_ and parsedResponses_: executeCommands() fills them and main() turns them
 * into the parsed response. The success flag is set before deliverCompletion(), so the completion
 * finds the final result.
 */
#include "PultaroApp/modem/commands/KVCompositeATCommand.h"

#include "PultaroApp/modem/commands/ATResponse.h"

namespace {
const QString kCompositeCommandString = QStringLiteral("<composite>");
}

KVCompositeATCommand::KVCompositeATCommand(std::vector<std::shared_ptr<KVATCommand>> commands, int criteria,
                                           bool forceExecution)
    : KVATCommand(kCompositeCommandString),
      criteria_(criteria),
      forceExecution_(forceExecution),
      commands_(std::move(commands)) {}

bool KVCompositeATCommand::executeCommands() {
    bool result = false;
    for (const std::shared_ptr<KVATCommand>& command : commands_) {
        // A cancelled run counts as failed even when earlier commands succeeded.
        if (isCancelled()) return false;
        if (!command) continue;
        command->setModemPort(modemPort());
        command->main();
        result = command->isSuccessful();
        if (result) {
            lastSuccessfulCommand_ = command;
            if (std::optional<QVariantMap> parsed = createParsedResponseForcommand(*command)) {
                parsedResponses_.append(*parsed);
            }
        }
        if (forceExecution_) continue;
        // With the results fail, ok: kStopAtFirstFailure ends after the first with false,
        // kStopAtFirstSuccess runs both and gives true.
        if (criteria_ == kStopAtFirstFailure && !result) break;
        if (criteria_ == kStopAtFirstSuccess && result) break;
    }
    return result;
}

void KVCompositeATCommand::main() {
    setIsSuccessful(false);
    // A negative retry count still gives one try; 2 retries give at most 3.
    const int tries = std::max(retries(), 0) + 1;
    std::chrono::milliseconds pause = kFirstRetryPause;
    bool result = false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Each try stands alone: answers of an earlier try are not merged in.
        lastSuccessfulCommand_.reset();
        parsedResponses_.clear();
        result = executeCommands();
        if (result || attempt + 1 == tries) break;
        const std::optional<QString> answer = response();
        if (!answer || !pn::ATIsSimBusyResponse(*answer)) break;
        pauseBeforeRetry(pause);
        pause += kRetryPauseStep;
    }
    if (parsedResponses_.isEmpty()) {
        setParsedResponse(std::nullopt);
    } else if (parsedResponses_.size() == 1 && flatternUniqueResponses()) {
        setParsedResponse(parsedResponses_.front().toMap());
    } else {
        setMultipleResponses(true);
        setParsedResponse(QVariantMap{{kMultipleResponsesKey, parsedResponses_}});
    }
    setIsSuccessful(result);
    deliverCompletion();
}

std::optional<QString> KVCompositeATCommand::response() const {
    if (!lastSuccessfulCommand_) return std::nullopt;
    return lastSuccessfulCommand_->response();
}

std::optional<QVariantMap> KVCompositeATCommand::createParsedResponseForcommand(const KVATCommand& command) {
    QVariantMap merged = command.parsedResponse().value_or(QVariantMap());
    if (const std::optional<QVariantMap>& info = command.userInfo()) {
        // insert() replaces, so on an equal key the user info wins over the parsed answer.
        for (auto it = info->cbegin(); it != info->cend(); ++it) merged.insert(it.key(), it.value());
    }
    if (merged.isEmpty()) return std::nullopt;
    return merged;
}
