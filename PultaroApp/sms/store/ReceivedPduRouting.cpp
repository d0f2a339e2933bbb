#include "PultaroApp/sms/store/ReceivedPduRouting.h"

#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace pn::sms {

namespace {

using Action = ReceivedPduRoute::Action;

constexpr int kFlashClass = 0;

// The rules' numbers match the sender with or without its "+".
bool listed(const QStringList& numbers, const AddressInfo& sender) {
    const QString stored = senderPhone(sender);
    const QString digits = phoneWithoutBlanks(sender.number);
    for (const QString& number : numbers) {
        const QString candidate = phoneWithoutBlanks(number);
        if (!candidate.isEmpty() && (candidate == stored || candidate == digits)) return true;
    }
    return false;
}

}  // namespace

ReceivedPduRoute routeReceivedPdu(const DecodedPdu& decoded, const ReceivingRules& rules, const QString& zone,
                                  const QString& flashGathered) {
    ReceivedPduRoute route;
    if (decoded.kind != DecodedPdu::Kind::Deliver) {
        // A report is stored as its notice; one without (the centre still
        // trying) says nothing worth keeping.
        if (decoded.text.isEmpty()) route.action = Action::Drop;
        return route;
    }
    const int messageClass = decoded.dataCoding ? decoded.dataCoding->msgclass : -1;
    LC_LOG_VERBOSE("sms class %d", messageClass);

    if (messageClass == kFlashClass) {
        route.action = Action::Flash;
        if (listed(rules.silentFlashSenders, decoded.sender)) {
            route.action = Action::Drop;
            return route;
        }
        route.text = decoded.text;
        if (decoded.multipart) {
            const QString gathered = flashGathered + decoded.text;
            if (decoded.multipart->partno != decoded.multipart->total) {
                route.action = Action::Drop;
                route.text.clear();
                route.flashGathering = gathered;
                return route;
            }
            route.text = gathered;
            route.flashGathering = QString();
        }
        route.titleKey = listed(rules.specialNumbers, decoded.sender)
                             ? QStringLiteral("carrier.info.title.") + zone.toLower()
                             : senderPhone(decoded.sender);
        return route;
    }
    if (listed(rules.ownNumberSenders, decoded.sender)) {
        route.action = Action::OwnNumber;
        route.text = decoded.text.trimmed();
    }
    return route;
}

ReceivedPduRoute routeReceivedPdu(const DecodedPdu& decoded, const ReceivingRules& rules, const QString& zone,
                                  platform::Defaults& defaults) {
    const QString gathered = QString::fromStdString(defaults.string(kFlashMultipartDefaultsKey).value_or(""));
    ReceivedPduRoute route = routeReceivedPdu(decoded, rules, zone, gathered);
    if (route.flashGathering) defaults.set(kFlashMultipartDefaultsKey, route.flashGathering->toStdString());
    return route;
}

}  // namespace pn::sms
