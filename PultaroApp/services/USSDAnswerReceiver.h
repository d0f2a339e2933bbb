#pragma once
// What an operator service that sends a USSD request through the modem
// receives back.

#include <QString>
#include <optional>

class USSDAnswerReceiver {
  public:
    // The answer of a request that failed.
    static inline const QString kErrorAnswer = QStringLiteral("Error");

    virtual ~USSDAnswerReceiver() = default;
    // On the main thread: the decoded answer text, nothing when the network
    // answered without text, or kErrorAnswer.
    virtual void ussdAnswerReceived(const std::optional<QString>& answer) = 0;
};
