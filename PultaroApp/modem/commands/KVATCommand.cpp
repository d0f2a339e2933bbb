/*
 * Carries one AT command from its first write to its scheduled completion. main() writes, reads
 * and judges in a loop that goes round again only while the answer says the SIM is busy; captures
 * are then taken from a successful answer, and the completion goes out whatever the outcome. The
 * judging methods read the answer through the virtual response(), so an override changes both what
 * is judged and what is delivered.
 */
#include "PultaroApp/modem/commands/KVATCommand.h"

#include "PultaroApp/modem/port/ATLogString.h"
#include "PultaroApp/modem/commands/ATPatternCache.h"
#include "PultaroApp/modem/commands/ATResponse.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "platform/pattern/PatternFunctions.h"
#include "platform/scheduler/QtScheduler.h"
#include "platform/scheduler/Scheduler.h"

void KVATCommand::main() {
    // With an empty command line the flag keeps whatever value it had, for instance one set
    // through setIsSuccessful().
    if (!commandString_.isEmpty()) isSuccessful_ = false;
    KVModemPort* port = modemPort();
    // A negative retry count means a single try; the default of 4 gives five tries with pauses of
    // 400, 600, 800 and 1000 ms.
    const int tries = std::max(retries_, 0) + 1;
    std::chrono::milliseconds pause = kFirstRetryPause;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Cancellation is looked at only between tries: a read or pause already under way runs to
        // its end first.
        if (isCancelled()) {
            isSuccessful_ = false;
            break;
        }
        if (!port) {
            response_ = QString();
            break;
        }
        // A failed write still reads: whatever arrives is judged.
        port->writeString(commandString_, secrets_);
        response_ = port->readStringWithTimeout(std::chrono::seconds(std::max(timeout_, 0)),
                                                terminationRegex_, secrets_);
        if (isSucessfullAtCommandResponse()) isSuccessful_ = true;
        // The last try leaves here even when the SIM is still busy, so no pause is spent without a
        // try after it.
        if (!isSimBusyResponse() || attempt + 1 == tries) break;
        pauseBeforeRetry(pause);
        pause += kRetryPauseStep;
    }
    if (isSuccessful_ && !responseParsingRegex_.isEmpty()) {
        parsedResponse_ = extractAllMatchesOfRegex(responseParsingRegex_, response_.value_or(QString()));
    }
    deliverCompletion();
}

bool KVATCommand::isSucessfullAtCommandResponse() const {
    const std::optional<QString> answer = response();
    if (!answer) return false;
    // A success pattern replaces the "OK" test altogether: an answer ending in "OK" fails if it
    // does not match.
    if (!successRegex_.isEmpty()) return platform::matchesPattern(*answer, pn::ATCachedPattern(successRegex_));
    return pn::ATIsSuccessfulResponse(*answer);
}

bool KVATCommand::isSimBusyResponse() const {
    const std::optional<QString> answer = response();
    return answer && pn::ATIsSimBusyResponse(*answer);
}

bool KVATCommand::isUnknownCommand() const {
    const std::optional<QString> answer = response();
    return !isSuccessful_ && answer && pn::ATIsUnknownCommandResponse(*answer);
}

QVariantMap KVATCommand::captureNamesAndValuesFromRegex(const QString& regex, const QString& text) {
    return pn::ATCaptureNamesAndValues(regex, text);
}

std::optional<QVariantMap> KVATCommand::extractAllMatchesOfRegex(const QString& regex, const QString& text) {
    pn::ATMatches matches = pn::ATExtractAllMatches(regex, text, flatternUniqueResponses_);
    // The flag is only ever raised here; a later call with a single match does not lower it.
    if (matches.multiple) multipleResponses_ = true;
    return matches.parsed;
}

QString KVATCommand::loggableCommandString() const { return pn::ATMaskSecrets(commandString_, secrets_); }

void KVATCommand::pauseBeforeRetry(std::chrono::milliseconds pause) const {
    if (KVModemPort* port = modemPort()) port->scheduler().pause(pause);
}

void KVATCommand::deliverCompletion() {
    if (!finalization_) return;
    // A command run without a port (never queued) still completes, through
    // the application's own main-thread scheduler.
    KVModemPort* port = modemPort();
    platform::Scheduler& scheduler = port ? port->scheduler() : platform::defaultScheduler();
    QVariantMap completion = userInfo_.value_or(QVariantMap());
    // insert() replaces a value the caller stored under the same key, so the two result keys hold
    // the command's own outcome.
    completion.insert(kErrorCodeKey, isSuccessful_);
    completion.insert(kResponseKey, response().value_or(QString()));
    // The queued call may run after the port has let go of the command, so it holds a reference of
    // its own. shared_from_this() needs the command to be owned by a shared_ptr already, as
    // create() arranges.
    auto self = std::static_pointer_cast<KVATCommand>(shared_from_this());
    scheduler.soon([self, completion] { self->finalization_(*self, completion); });
}
