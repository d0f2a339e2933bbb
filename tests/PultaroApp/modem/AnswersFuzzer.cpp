// Any bytes as a modem's answer: every parser of the answers must neither
// crash nor hang, and what it returns must stay within its stated bounds.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/FacilityLockAnswer.h"
#include "PultaroApp/modem/answers/FunctionalityAnswer.h"
#include "PultaroApp/modem/answers/IdentityAnswers.h"
#include "PultaroApp/modem/answers/OperatorAnswer.h"
#include "PultaroApp/modem/answers/PinStatusAnswer.h"
#include "PultaroApp/modem/answers/RegistrationAnswer.h"
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"

namespace {

using namespace pn::answers;

// Aborts rather than asserts, so the check also holds in a build with NDEBUG, and the fuzzer
// reports the abort as a crash with the input that led to it.
void require(bool condition) {
    if (!condition) std::abort();
}

void readRegistration(const QString& answer, RegistrationDomain domain) {
    // All three parsers run before the loop starts, since their results first fill the list. An
    // empty result is a fair answer and is passed over.
    for (const auto& registration : {parseRegistrationRead(answer, domain), parseRegistrationReport(answer, domain),
                                     latestRegistrationReport(answer, domain)}) {
        if (!registration) continue;
        require(registration->stat >= 0 && registration->stat <= 255);
        require(registration->lac.size() <= 10 && registration->ci.size() <= 10);
        // Fed with whatever stat the parser let through, so the mapping has to cope with all of 0
        // to 255, not just the values in common use.
        const int state = dataRegistrationState(registration->stat);
        require(state >= 0 && state <= 255);
        // n may be absent even when the registration was read; only a present one has a range to
        // keep.
        require(!registration->n || (*registration->n >= 0 && *registration->n <= 5));
        pn::decodeAccessTechnology(registration->accessTechnology);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A port reads bytes as Latin-1; nothing is lost or refused on the way.
    const QString answer =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto status = parsePinStatus(answer)) require(!status->code.isEmpty());
    // These only have to return; what they answer is not judged.
    isSimUnusableError(answer);
    mentionsIncorrectPassword(answer);
    mentionsPukRequired(answer);

    parseFacilityLockStatus(answer);
    if (const auto level = parseFunctionality(answer)) require(*level >= 0 && *level <= 127);

    if (const auto quality = parseSignalQuality(answer)) {
        // The bars must stay within 0 to 5 for every rssi the parser accepts.
        require(signalBars(quality->rssi) >= 0 && signalBars(quality->rssi) <= 5);
        signalStrengthDbm(quality->rssi);
    }

    if (const auto selection = parseOperatorSelection(answer)) {
        require(selection->mode >= 0 && selection->mode <= 4);
        require(selection->oper.size() <= 64);
        numericOperatorCode(selection->oper);
        pn::decodeAccessTechnology(selection->accessTechnology);
    }
    // Runs on the raw answer too, so it also meets text longer than the 64 characters
    // parseOperatorSelection may return.
    numericOperatorCode(answer);

    for (RegistrationDomain domain :
         {RegistrationDomain::Circuit, RegistrationDomain::Packet, RegistrationDomain::Eps}) {
        readRegistration(answer, domain);
    }

    for (const auto& text : {parseManufacturer(answer), parseModel(answer), parseRevision(answer),
                             parseInformationText(answer, QStringLiteral("+XVER"))}) {
        // An empty string never stands for a missing text: either there is no value, or it holds 1
        // to 200 characters.
        require(!text || (!text->isEmpty() && text->size() <= 200));
    }
    if (const auto imei = parseImei(answer)) require(imei->size() >= 14 && imei->size() <= 17);
    if (const auto imsi = parseImsi(answer)) require(imsi->size() >= 6 && imsi->size() <= 15);

    if (const auto access = parseSimAccess(answer)) {
        // Both values must fit in one byte.
        require(access->sw1 >= 0 && access->sw1 <= 255 && access->sw2 >= 0 && access->sw2 <= 255);
    }
    return 0;
}
