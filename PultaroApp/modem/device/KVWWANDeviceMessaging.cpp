// The modem's asynchronous SIM services and messaging: USSD requests (sent
// as text, or packed once the modem has refused text), the operator USSD
// services, SMS set-up, sending and reading, and the operator scan. Results
// come back on the main thread.

#include <QPointer>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/answers/CharacterSet.h"
#include "PultaroApp/modem/answers/MessageListAnswer.h"
#include "PultaroApp/modem/answers/UssdAnswer.h"
#include "logcore/LCLogMacros.h"

using Commands = KVATCommandBasicCommands;

namespace {

// Builds the result for a command that was not run: the caller's user info is kept, while the
// error code entry is false and the response empty, replacing entries of the same name.
QVariantMap failedResult(const std::optional<QVariantMap>& userInfo) {
    QVariantMap result = userInfo.value_or(QVariantMap());
    result.insert(KVATCommand::kErrorCodeKey, false);
    result.insert(KVATCommand::kResponseKey, QString());
    return result;
}

QString responseOf(const QVariantMap& result) { return result.value(KVATCommand::kResponseKey).toString(); }

}  // namespace

// ---- Asynchronous commands ----

void KVWWANDevice::executeAsyncCommand(const std::shared_ptr<KVATCommand>& command,
                                       std::function<void(KVATCommand&, const QVariantMap&)> completion) {
    if (!isOpen()) {
        // Nothing would ever run it: it fails now, still on the main thread's next turn.
        services_.scheduler.soon([command, completion] { completion(*command, failedResult(command->userInfo())); });
        return;
    }
    // The completion is attached before the command goes to the port, so it is in place however
    // soon the command finishes.
    command->setFinalization(std::move(completion));
    controlPort_->executeATCommand(command, false);
}

// ---- USSD ----

bool KVWWANDevice::sendUSSD(const QString& code, USSDAnswerHandler handler, Error* error) {
    // This command only checks that the code can be sent and is then dropped; sendUSSDCommand
    // builds the one that goes out, in the encoding the modem takes.
    if (!Commands::sendUSSDCommandWithCode(code, kUSSDWriteText, error)) {
        // A rejected code still gets its handler called, through the scheduler, in addition to the
        // false return.
        services_.scheduler.soon([handler] { handler(std::nullopt); });
        return false;
    }
    sendUSSDCommand(code, shouldUseGSM7USSD_ ? kUSSDWritePacked : kUSSDWriteText, std::move(handler));
    return true;
}

void KVWWANDevice::sendUSSDCommand(const QString& code, int writeEncoding, USSDAnswerHandler handler) {
    ussdCommand_ = code;
    const auto command = Commands::sendUSSDCommandWithCode(code, writeEncoding);
    const QPointer<KVWWANDevice> self(this);
    const bool packed = writeEncoding == kUSSDWritePacked;
    executeAsyncCommand(command, [self, packed, handler, code](KVATCommand&, const QVariantMap& result) {
        // The device may be gone when the answer comes; the handler is still called, with nothing.
        if (!self) {
            handler(std::nullopt);
            return;
        }
        // A packed request ends here whatever its answer, refusal included, which keeps the
        // fallback from text to packed to a single retry.
        if (packed) {
            self->finishedUSSDCommand(result, handler);
        } else {
            // The code travels with its own request: another may have started meanwhile.
            self->ussdCommand_ = code;
            self->manageUSSDCommand(result, handler);
        }
    });
}

// Example: the first text request is refused, so the flag is set and the code kept in ussdCommand_
// goes out again packed, with the same handler; from then on sendUSSD starts with packed. The
// handler hears nothing of the refused attempt.
void KVWWANDevice::manageUSSDCommand(const QVariantMap& result, USSDAnswerHandler handler) {
    const QString response = responseOf(result);
    if (!shouldUseGSM7USSD_ && !pn::answers::ussdRequestRefused(response)) {
        finishedUSSDCommand(result, handler);
        return;
    }
    // The modem takes USSD only packed, now and for the rest of its life.
    shouldUseGSM7USSD_ = true;
    sendUSSDCommand(ussdCommand_, kUSSDWritePacked, std::move(handler));
}

void KVWWANDevice::finishedUSSDCommand(const QVariantMap& result, const USSDAnswerHandler& handler) {
    ussdCommand_.clear();
    const auto answer = pn::answers::parseUssdResponse(responseOf(result));
    // A response without any text gives the handler nothing, and the remembered write encoding
    // stays unchanged.
    if (!answer || !answer->text) {
        handler(std::nullopt);
        return;
    }
    LC_LOG_VERBOSE("Final ussd %s", answer->text->toUtf8().constData());
    const bool packed = result.value(Commands::kWriteEncodingKey).toInt() == kUSSDWritePacked;
    const int dcs = answer->dcs.value_or(kUSSDWriteText);
    // UCS2 announced by the answer's coding scheme outweighs the encoding the request was written
    // in, so a packed request answered in UCS2 records kUSSDWriteUcs2.
    if (pn::answers::ussdAlphabet(dcs) == pn::answers::UssdAlphabet::Ucs2)
        ussdWriteEncoding_ = kUSSDWriteUcs2;
    else
        ussdWriteEncoding_ = packed ? kUSSDWritePacked : kUSSDWriteText;
    // Hexadecimal that can't be read is shown as it came.
    const QString text = pn::answers::decodeUssdText(*answer->text, dcs, packed).value_or(*answer->text);
    handler(text.isEmpty() ? kUSSDDecodingErrorAnswer : text);
}

// ---- Operator USSD services ----

QString KVWWANDevice::parseMobilityPlanResponse(const QString& response) {
    const auto answer = pn::answers::parseUssdResponse(response);
    if (!answer || !answer->text) return {};
    const int dcs = answer->dcs.value_or(kUSSDWriteText);
    LC_LOG_VERBOSE("Encoding %d", dcs);
    // Only UCS2 is decoded here; text in other alphabets is returned as the parser gave it, and
    // UCS2 that can't be decoded comes back raw.
    if (pn::answers::ussdAlphabet(dcs) != pn::answers::UssdAlphabet::Ucs2) return *answer->text;
    return pn::answers::decodeUssdText(*answer->text, dcs, false).value_or(*answer->text);
}

// The callback holds only the handler and not the device. A response that holds no USSD text
// reaches the handler as an empty string.
void KVWWANDevice::requestOperatorUSSD(const std::shared_ptr<KVATCommand>& command, USSDTextHandler handler) {
    executeAsyncCommand(command, [handler](KVATCommand&, const QVariantMap& result) {
        handler(parseMobilityPlanResponse(responseOf(result)));
    });
}

void KVWWANDevice::requestMobilityPlanSessionKey(USSDTextHandler handler) {
    requestOperatorUSSD(Commands::sendRequestMobilityPlanSessionKey(), std::move(handler));
}

void KVWWANDevice::activateMobilityPlanSession(USSDTextHandler handler) {
    requestOperatorUSSD(Commands::sendactivateMobilityPlanSession(), std::move(handler));
}

void KVWWANDevice::requestMobilityPlanSessionStatus(USSDTextHandler handler) {
    requestOperatorUSSD(Commands::sendrequestMobilityPlanSessionStatus(), std::move(handler));
}

void KVWWANDevice::requestBalanceServiceCZ(USSDTextHandler handler) {
    requestOperatorUSSD(Commands::sendRequestBalanceServiceCZ(), std::move(handler));
}

bool KVWWANDevice::requestRechargeServiceCZ(const QString& voucher, USSDTextHandler handler, Error* error) {
    const auto command = Commands::sendRequestRechargeServiceCZ(voucher, error);
    if (!command) {
        services_.scheduler.soon([handler] { handler(QString()); });
        return false;
    }
    requestOperatorUSSD(command, std::move(handler));
    return true;
}

// ---- SMS ----

void KVWWANDevice::initializeSMSDevice() { execute(Commands::sendInitializeSMSService()); }

bool KVWWANDevice::initializeSIMMemory() {
    if (execute(Commands::sendInitializeSIMMemory())) return true;
    LC_LOG_VERBOSE("SIM SMS memory initialized failed rery in a seconds ..");
    return false;
}

bool KVWWANDevice::sendPDU(const QString& pdu, CommandResultHandler handler, QVariantMap userInfo, Error* error) {
    const auto command = Commands::sendPDUCommandWithContent(pdu, error);
    const std::optional<QVariantMap> info =
        userInfo.isEmpty() ? std::nullopt : std::optional<QVariantMap>(std::move(userInfo));
    if (!command) {
        if (handler) services_.scheduler.soon([handler, info] { handler(failedResult(info)); });
        return false;
    }
    // The user info has to be set before the command is run: on a closed port executeAsyncCommand
    // copies it from the command into the failed result.
    command->setUserInfo(info);
    executeAsyncCommand(command, [handler](KVATCommand&, const QVariantMap& result) {
        if (handler) handler(result);
    });
    return true;
}

// Reading without a hand-over function also deletes the listed messages from the modem, so the
// returned list may be the caller's only copy.
QStringList KVWWANDevice::readPDUS() { return readPDUS({}); }

QStringList KVWWANDevice::readPDUS(const std::function<bool(const QStringList& pdus)>& handOver) {
    const auto listing = Commands::readPDUSCommand();
    execute(listing);
    // The listing is a group of commands whose second one yields the messages; its own success
    // decides, not the result of the whole group.
    const std::shared_ptr<KVATCommand>& readMessages = listing->commands().at(1);
    if (!readMessages->isSuccessful()) return {};
    const QList<pn::answers::ListedMessage> messages =
        pn::answers::parseMessageList(readMessages->response().value_or(QString()));
    QStringList pdus;
    for (const auto& message : messages) pdus << message.pdu;
    // When handOver returns false every message stays on the modem, though the PDUs are still
    // returned.
    if (pdus.isEmpty() || (handOver && !handOver(pdus))) return pdus;
    // Only what was taken goes; a message the listing did not yield whole stays for a later look.
    for (const auto& message : messages) {
        // Deletion goes by the message's index on the modem, not its place in the list. A failure
        // is only logged, so a later read can return the same message again.
        if (!execute(Commands::deleteMessageCommand(message.index)))
            LC_LOG_VERBOSE("Error deleting the message at %d", message.index);
    }
    return pdus;
}

// ---- Operator scan ----

void KVWWANDevice::searchCarriersWhenFinishedSendSelector(CarrierSearchHandler handler) {
    // The names come in the modem's character set, which is asked first.
    const auto characterSet = KVATCommand::create(QStringLiteral("AT+CSCS?"));
    characterSet->setTimeout(5);
    characterSet->setRetries(0);
    const QPointer<KVWWANDevice> self(this);
    executeAsyncCommand(characterSet, [self, handler](KVATCommand& asked, const QVariantMap& answer) {
        // With the device gone no scan is made, and the handler gets the character set command
        // instead of a scan command.
        if (!self) {
            handler(asked, std::nullopt);
            return;
        }
        const auto charset =
            pn::answers::parseCharacterSet(responseOf(answer)).value_or(pn::answers::CharacterSet::Text);
        self->executeAsyncCommand(
            Commands::searchCarriers(), [handler, charset](KVATCommand& finished, const QVariantMap& result) {
                // Left without a value when the scan fails, so the handler can tell failure from a
                // scan's result.
                std::optional<QList<pn::answers::OperatorListEntry>> operators;
                if (finished.isSuccessful())
                    operators = pn::answers::parseOperatorList(responseOf(result), charset);
                handler(finished, operators);
            });
    });
}
