/*
 * Refines the base decoding with at most two questions to the modem. The first can settle the
 * result alone; the second is asked only when it did not and the base decoding is UMTS.
 */
#include "PultaroApp/modem/families/KVDecodeATITechnologyCommand.h"

#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AtiAnswers.h"
#include "logcore/LCLogMacros.h"

namespace {

// A missing digit is logged as "(null)", which keeps it apart from a real 0.
QByteArray digitText(std::optional<int> digit) { return digit ? QByteArray::number(*digit) : QByteArray("(null)"); }

}  // namespace

int KVDecodeATITechnologyCommand::decodeNetworkTechnology(int rawTech) {
    const int fallback = KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    const auto attached = pn::makeVendorCommand(QStringLiteral("AT$URRATATT?"));
    if (!runCommand(attached)) return fallback;
    const std::optional<int> attachedRat = pn::answers::parseAtiAttachedRat(pn::answerOf(*attached));
    LC_LOG_VERBOSE("Edge Mode:[%s]", digitText(attachedRat).constData());
    if (const auto edge = pn::answers::atiTechnologyOfAttachedRat(attachedRat)) return *edge;
    if (fallback != pn::kTechnologyUMTS) return fallback;
    const auto highSpeed = pn::makeVendorCommand(QStringLiteral("AT$URHSPA?"));
    // The base decoding is UMTS on this path, so a failed query still returns the base result.
    if (!runCommand(highSpeed)) return pn::kTechnologyUMTS;
    const std::optional<int> variant = pn::answers::parseAtiHighSpeed(pn::answerOf(*highSpeed));
    LC_LOG_VERBOSE("Mode:[%s]", digitText(variant).constData());
    return pn::answers::atiTechnologyOfHighSpeed(variant);
}
