#pragma once
// One AT command as an operation: it writes its line to the port, reads the
// answer until the termination pattern matches or its time-out passes, tries
// again while the SIM is busy, judges the answer, takes the named captures of
// its parsing pattern, and hands the result to its finalization on the main
// thread. Commands live in std::shared_ptr (the completion keeps them alive)
// and run once.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/operations/KVOperation.h"

class KVATCommand : public KVOperation {
  public:
    // A final result line: "OK", a bare "ERROR", a whole "+CME ERROR:" or
    // "+CMS ERROR:" line, or "COMMAND NOT SUPPORT" (one maker's answer to a
    // command it lacks). An error's code or text is part of the answer, so
    // reading goes on to the end of that line; and a failure ends the read as
    // soon as it is in rather than after the whole time-out.
    static inline const QString kBasicATTerminatorRegex =
        QStringLiteral("(\r\nOK\r)|(\r\n((\\+CM[ES] )?ERROR(:[^\r\n]*)?|COMMAND NOT SUPPORT)\r)");
    static inline const QString kMultipleResponsesKey = QStringLiteral("responses");
    // Keys that the completion adds to the caller's user info.
    static inline const QString kErrorCodeKey = QStringLiteral("errorCode");
    static inline const QString kResponseKey = QStringLiteral("response");

    static constexpr int kDefaultRetries = 4;
    static constexpr int kDefaultTimeout = 1;  // seconds
    static constexpr std::chrono::milliseconds kFirstRetryPause{400};
    static constexpr std::chrono::milliseconds kRetryPauseStep{200};

    // Called on the main thread once the command has run, with the caller's
    // user info plus "errorCode" (true when it succeeded) and "response" (the
    // answer, empty when there was none).
    using Finalization = std::function<void(KVATCommand& command, const QVariantMap& completion)>;

    KVATCommand() = default;
    explicit KVATCommand(QString commandString) : commandString_(std::move(commandString)) {}
    static std::shared_ptr<KVATCommand> create(QString commandString) {
        return std::make_shared<KVATCommand>(std::move(commandString));
    }

    void main() override;

    // Judging of the current response.
    bool isSucessfullAtCommandResponse() const;
    bool isSimBusyResponse() const;
    // The modem answered that it does not know the command. Silence, a busy
    // SIM or any other error (a SIM still asking for its PIN) are no such
    // answer: asking again later may succeed.
    bool isUnknownCommand() const;

    static QVariantMap captureNamesAndValuesFromRegex(const QString& regex, const QString& text);
    // None, one dictionary, or {"responses": [...]} (then multipleResponses is set).
    std::optional<QVariantMap> extractAllMatchesOfRegex(const QString& regex, const QString& text);

    const QString& commandString() const { return commandString_; }
    void setCommandString(QString text) { commandString_ = std::move(text); }
    // Empty: no parsing.
    const QString& responseParsingRegex() const { return responseParsingRegex_; }
    void setResponseParsingRegex(QString regex) { responseParsingRegex_ = std::move(regex); }
    // Empty: reading lasts the whole time-out.
    const QString& terminationRegex() const { return terminationRegex_; }
    void setTerminationRegex(QString regex) { terminationRegex_ = std::move(regex); }
    // Empty: the answer succeeds by its final result ("OK"); otherwise it
    // succeeds when it matches this (a prompt has no final result).
    const QString& successRegex() const { return successRegex_; }
    void setSuccessRegex(QString regex) { successRegex_ = std::move(regex); }

    // Further tries after the first, made only after a "SIM busy" answer.
    int retries() const { return retries_; }
    void setRetries(int retries) { retries_ = retries; }
    // Seconds allowed for reading one answer.
    int timeout() const { return timeout_; }
    void setTimeout(int seconds) { timeout_ = seconds; }

    bool isSuccessful() const { return isSuccessful_; }
    // The answer as read; none before the first try.
    virtual std::optional<QString> response() const { return response_; }
    // The answer as read; empty before the first try.
    QString answerText() const { return response().value_or(QString()); }
    // The answer a finished command's result dictionary carries.
    static QString responseIn(const QVariantMap& result) { return result.value(kResponseKey).toString(); }
    const std::optional<QVariantMap>& parsedResponse() const { return parsedResponse_; }
    bool multipleResponses() const { return multipleResponses_; }
    bool flatternUniqueResponses() const { return flatternUniqueResponses_; }
    void setFlatternUniqueResponses(bool flatten) { flatternUniqueResponses_ = flatten; }

    const std::optional<QVariantMap>& userInfo() const { return userInfo_; }
    void setUserInfo(std::optional<QVariantMap> info) { userInfo_ = std::move(info); }
    const Finalization& finalization() const { return finalization_; }
    void setFinalization(Finalization finalization) { finalization_ = std::move(finalization); }

    // Texts that must never reach a log (PIN, PUK, passwords): masked as
    // "****" wherever this command's traffic is logged.
    const QStringList& secrets() const { return secrets_; }
    void setSecrets(QStringList secrets) { secrets_ = std::move(secrets); }
    // The command line as logs may show it.
    QString loggableCommandString() const;

  protected:
    void setIsSuccessful(bool successful) { isSuccessful_ = successful; }
    void setResponse(std::optional<QString> response) { response_ = std::move(response); }
    void setParsedResponse(std::optional<QVariantMap> parsed) { parsedResponse_ = std::move(parsed); }
    void setMultipleResponses(bool multiple) { multipleResponses_ = multiple; }
    // Waits between two tries, through the port's scheduler.
    void pauseBeforeRetry(std::chrono::milliseconds pause) const;
    // Hands the result to the finalization on the main thread, without waiting;
    // through the port's scheduler, or the application's without a port.
    void deliverCompletion();

  private:
    QString commandString_;
    QString responseParsingRegex_;
    QString terminationRegex_ = kBasicATTerminatorRegex;
    QString successRegex_;
    int retries_ = kDefaultRetries;
    int timeout_ = kDefaultTimeout;
    bool isSuccessful_ = false;
    std::optional<QString> response_;
    std::optional<QVariantMap> parsedResponse_;
    std::optional<QVariantMap> userInfo_;
    bool multipleResponses_ = false;
    bool flatternUniqueResponses_ = true;
    Finalization finalization_;
    QStringList secrets_;
};
