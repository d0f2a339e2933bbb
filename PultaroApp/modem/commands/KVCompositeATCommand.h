#pragma once
// A list of AT commands run as one operation on one port, each with its own
// time-out and retries, stopping by a success criterion.

#include <memory>
#include <vector>

#include "PultaroApp/modem/commands/KVATCommand.h"

class KVCompositeATCommand : public KVATCommand {
  public:
    enum Criteria : int {
        kStopAtFirstFailure = 0,
        kStopAtFirstSuccess = 1,
    };

    // With `forceExecution` every command runs whatever the results, and the
    // result is that of the last one.
    KVCompositeATCommand(std::vector<std::shared_ptr<KVATCommand>> commands, int criteria,
                         bool forceExecution);
    static std::shared_ptr<KVCompositeATCommand> create(std::vector<std::shared_ptr<KVATCommand>> commands,
                                                        int criteria, bool forceExecution) {
        return std::make_shared<KVCompositeATCommand>(std::move(commands), criteria, forceExecution);
    }

    void main() override;
    // Runs the commands once; the result of the last one run (false for none).
    bool executeCommands();

    // The answer of the last command that succeeded; none when none did.
    std::optional<QString> response() const override;
    // The command's parsed answer followed by its user info; none when both are empty.
    static std::optional<QVariantMap> createParsedResponseForcommand(const KVATCommand& command);

    const std::vector<std::shared_ptr<KVATCommand>>& commands() const { return commands_; }
    int criteria() const { return criteria_; }
    bool forceExecution() const { return forceExecution_; }

  private:
    int criteria_;
    bool forceExecution_;
    std::vector<std::shared_ptr<KVATCommand>> commands_;
    std::shared_ptr<KVATCommand> lastSuccessfulCommand_;
    QVariantList parsedResponses_;
};
