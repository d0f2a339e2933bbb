/*
 * Reads a modem's state in one pass on the port's worker and hands it over as a single
 * KVDeviceUpdate. main() asks for the signal first, then runs the operator, registration and zone
 * steps, each filling its own fields of the same update. Cancellation is tested between the steps
 * and again at points within them. A query that fails leaves its fields empty and does not stop
 * the later steps.
 */
#include "PultaroApp/modem/commands/KVUpdateDeviceCommand.h"

#include "PultaroApp/modem/commands/ATResponse.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/answers/OperatorAnswer.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"
#include "logcore/LCLogMacros.h"

using Commands = KVATCommandBasicCommands;

KVUpdateDeviceCommand::KVUpdateDeviceCommand(Delivery delivery, DecoderFactory decoders, bool updateZone)
    : delivery_(std::move(delivery)), decoders_(std::move(decoders)), updateZone_(updateZone) {
    setQueuePriority(kQueuePriorityLow);
}

bool KVUpdateDeviceCommand::run(const std::shared_ptr<KVATCommand>& command) {
    command->setModemPort(modemPort());
    command->main();
    return command->isSuccessful();
}

void KVUpdateDeviceCommand::main() {
    KVModemPort* port = modemPort();
    if (isCancelled() || port == nullptr) return;
    KVDeviceUpdate update;
    update.signal = signalLevel(update.answered);
    if (update.answered) {
        if (!isCancelled()) networkInfo(update);
        if (!isCancelled()) networkRegistration(update);
        if (!isCancelled() && updateZone_) homeZone(update);
    }
    // Tested once more, because a cancellation during the last step leaves an update that is only
    // partly filled. The closure below copies both the delivery and the update, so it needs
    // nothing from this operation when it runs.
    if (isCancelled() || !delivery_) return;
    port->scheduler().soon([delivery = delivery_, update] { delivery(update); });
}

std::optional<pn::answers::SignalQuality> KVUpdateDeviceCommand::signalLevel(bool& answered) {
    const auto command = Commands::sendUpdateSignalLevelCommand();
    run(command);
    // Silence (or a line that hung up) is not an answer; an error is.
    answered = pn::ATHasAnswer(command->answerText(), command->commandString());
    // An error answer leaves `answered` true but gives no signal, so main() still goes on to the
    // other steps.
    if (!command->isSuccessful()) return std::nullopt;
    return pn::answers::parseSignalQuality(command->answerText());
}

void KVUpdateDeviceCommand::networkInfo(KVDeviceUpdate& update) {
    std::optional<pn::answers::OperatorSelection> selection;
    const auto numeric = Commands::sendUpdateNetworkInfoCommand();
    if (run(numeric)) selection = pn::answers::parseOperatorSelection(numeric->answerText());
    // Reached both when the command failed and when its answer did not parse; either way the plain
    // query gets a chance.
    if (!selection) {
        const auto query = Commands::sendUpdateNetworkInfoBasicCommand();
        if (!run(query)) return;
        selection = pn::answers::parseOperatorSelection(query->answerText());
    }
    if (!selection) {
        LC_LOG_VERBOSE("Error parsing network info");
        return;
    }
    update.networkSelectionMode = selection->mode;
    if (decoders_ && !isCancelled()) {
        // The factory may give no decoder. familyDecoderRan then stays false, which lets the
        // receiver tell "no decoder" from "the decoder found nothing".
        if (auto decoder = decoders_(selection->accessTechnology)) {
            decoder->setModemPort(modemPort());
            decoder->main();
            update.familyDecoderRan = true;
            if (decoder->decodedTechnology() != -1) update.decodedNetworkTech = decoder->decodedTechnology();
        }
    }
    // The raw value is reported beside the decoded one, whether or not a decoder ran.
    update.networkTech = selection->accessTechnology;
    // For this one network the name is a constant, which saves the two further commands that ask
    // for the long name.
    if (pn::answers::numericOperatorCode(selection->oper) == KVWWANDevice::PN_NORVANE_ID) {
        update.carrierName = KVWWANDevice::KV_NORVANE_CARRIER_NAME;
        return;
    }
    // The modem stays in whichever operator format was set last.
    const auto longFormat = Commands::sendUpdateNetworkInfoCommandv2();
    if (isCancelled() || !run(longFormat)) return;
    const auto query = Commands::sendUpdateNetworkInfoBasicCommand();
    if (isCancelled() || !run(query) || !query->isSucessfullAtCommandResponse()) return;
    // Only the name is taken from this second selection; mode and technology stay as the first one
    // gave them.
    if (auto named = pn::answers::parseOperatorSelection(query->answerText())) update.carrierName = named->oper;
}

void KVUpdateDeviceCommand::networkRegistration(KVDeviceUpdate& update) {
    const auto circuit = Commands::sendUpdateNetworkRegistrationCommand();
    // A success without any answer text leaves the field empty rather than holding an empty
    // string.
    if (run(circuit) && circuit->response()) update.networkRegistration = circuit->answerText();
    if (isCancelled()) return;
    const auto packet = Commands::sendUpdateNetworkRegistrationBasicCommand();
    if (run(packet) && packet->response()) update.networkRegistrationBasic = packet->answerText();
    if (isCancelled() || !asksEpsRegistration_) return;
    // Some LTE modems report their attach only here.
    const auto eps = Commands::sendUpdateEpsRegistrationCommand();
    if (run(eps))
        update.epsRegistration = eps->answerText();
    else
        update.epsRegistrationRefused = eps->isUnknownCommand();
}

void KVUpdateDeviceCommand::homeZone(KVDeviceUpdate& update) {
    const auto command = Commands::sendUpdateCurrentZone();
    if (!run(command)) return;
    const auto file = pn::answers::parseSimAccess(command->answerText());
    // Refusing empty data here guarantees at least two hexadecimal digits below, so flags[0] and
    // flags[1] exist.
    if (!file || !file->isSuccess() || file->data.isEmpty()) return;
    // The file's first byte is its display condition, written as two decimal
    // digits; the zone is the hexadecimal text of the rest.
    const QString hex = QString::fromLatin1(file->data.toHex().toUpper());
    const QStringView flags = QStringView(hex).left(2);
    // The bytes 01 41 42 become "014142": the flags are "01" and the zone "4142". A first byte of
    // 0A holds a letter, so the file is ignored.
    if (!flags[0].isDigit() || !flags[1].isDigit()) return;
    update.zoneFlags = flags.toString();
    update.zoneRaw = hex.mid(2);
}
