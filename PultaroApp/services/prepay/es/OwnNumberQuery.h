#pragma once
// Asks the operator for the SIM's own number: the text "numero" goes to the
// operator's number, and the SMS pipeline catches the answering message,
// stores the number when it is one and posts kKOVAEndQueryingNumber. An
// attempt waits 25 s; a second one goes to the operator's other number, and
// when that one is not answered either the query has failed and the pending
// flag "KOVAIsQueryingNumber" is cleared. The flag is the pipeline's one
// question, so the application makes one query at launch and the Spanish
// prepay window and the General preferences pane both show it.

#include <QObject>
#include <QString>
#include <chrono>

#include "platform/scheduler/Scheduler.h"

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

namespace pn {

class OwnNumberModem;

class OwnNumberQuery final : public QObject {
    Q_OBJECT
  public:
    enum class Outcome {
        Answered,     // the number is stored
        WrongAnswer,  // the operator answered something else: nothing stored
        NoAnswer,     // two attempts without an answer, or the resend could not go out
        RadioOff,
        NoSim,
    };
    Q_ENUM(Outcome)

    static constexpr std::chrono::seconds kAttemptTimeout{25};
    static inline const QString kQueryText = QStringLiteral("numero");
    static inline const QString kFirstRecipient = QStringLiteral("657702");
    static inline const QString kResendRecipient = QStringLiteral("0223523");

    struct Services {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        OwnNumberModem& modem;
    };

    explicit OwnNumberQuery(Services services, QObject* parent = nullptr);
    // Clears the flag while asking: nobody is left to hear the answer.
    ~OwnNumberQuery() override;

    // Sends the first attempt. Without a modem or with one not registered
    // nothing happens (logged); with the radio off or no SIM the query ends
    // at once with that outcome. Ignored while a query waits.
    void start();
    bool isAsking() const { return attempt_ > 0; }
    // 1 or 2 while asking, 0 otherwise.
    int attempt() const { return attempt_; }

  signals:
    void askingChanged(bool asking);
    void finished(pn::OwnNumberQuery::Outcome outcome);
    // Before finished(Answered): the number the operator sent, as stored.
    void numberFound(const QString& number);

  private:
    bool sendAttempt(const QString& recipient);
    void timerExpired();
    void endQueryingNumber(bool accepted);
    void finish(Outcome outcome);
    void clearTimer();

    Services services_;
    int attempt_ = 0;
    platform::TimerId timer_ = 0;
};

}  // namespace pn
