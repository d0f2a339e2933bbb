#pragma once
// The connection log: only connection events (level 32), numbered lines, and
// switched off while the user default "ActivateConnectionLog" is exactly "NO".

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "logcore/LCFileLogger.h"
#include "logcore/LCLogFileManagerDefaultConnections.h"

class LCFileLoggerConnections : public LCFileLogger {
  public:
    static constexpr int kConnectionLevel = 32;
    // Answers the current value of "ActivateConnectionLog" (nothing when unset).
    // Called on the logging thread at every connection event.
    using ActivationSwitch = std::function<std::optional<std::string>()>;

    LCFileLoggerConnections();  // in this process's logs folder
    explicit LCFileLoggerConnections(std::shared_ptr<LCLogFileManagerDefaultConnections> logFileManager);

    // Without a switch the log is on. Carried to the logging thread without waiting.
    void setActivationSwitch(ActivationSwitch activationSwitch);

    void logMessage(const LCLogMessage& message) override;

  protected:
    std::shared_ptr<LCLogFileInfo> makeLogFileInfo(const std::string& path) override;

  private:
    ActivationSwitch activationSwitch_;
};
