#include "PultaroApp/sms/store/ReceivedPduRouting.h"

#include <algorithm>

#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "logcore/LCLogMacros.h"

namespace pn::sms {

namespace {

using Action = ReceivedPduRoute::Action;

constexpr int kFlashClass = 0;
// A "type 0" message (short message type 0): the phone acknowledges it and
// throws it away; nothing is stored or shown.
constexpr int kShortMessageType0 = 0x40;
// The coding group "message waiting indication, discard the message".
constexpr int kDiscardMessageWaiting = 1;

// The rules' numbers match the sender with or without its "+". They are the
// operator's numbers: an alphanumeric sender (a name anyone can choose through
// an SMS gateway) that spells one is not the operator.
bool listed(const QStringList& numbers, const AddressInfo& sender) {
    return sender.type != kNumberTypeAlphanumeric && isListedNumber(numbers, senderPhone(sender));
}

QString withoutInternationalPrefix(const QString& phone) {
    const QString compact = phoneWithoutBlanks(phone);
    return compact.startsWith(u'+') ? compact.mid(1) : compact;
}

}  // namespace

bool isListedNumber(const QStringList& numbers, const QString& phone) {
    const QString wanted = withoutInternationalPrefix(phone);
    if (wanted.isEmpty()) return false;
    return std::any_of(numbers.begin(), numbers.end(),
                       [&](const QString& number) { return withoutInternationalPrefix(number) == wanted; });
}

ReceivedPduRoute routeReceivedPdu(const DecodedPdu& decoded, const ReceivingRules& rules, const QString& zone,
                                  const FlashGathering& flashGathered, const StringsTables& strings) {
    ReceivedPduRoute route;
    if (decoded.kind != DecodedPdu::Kind::Deliver) {
        // A report is stored as its notice; one without (the centre still
        // trying) says nothing worth keeping.
        if (decoded.text.isEmpty()) route.action = Action::Drop;
        return route;
    }
    // A message-waiting indication to discard is not kept: its notice (a
    // voicemail's "you have 1 new message") is shown as a flash message is,
    // and one without a notice only sets the modem's indicator.
    const bool discardIndication =
        decoded.dataCoding && decoded.dataCoding->dcstype == kDiscardMessageWaiting;
    if (decoded.protocolId == kShortMessageType0 || (discardIndication && decoded.text.trimmed().isEmpty())) {
        route.action = Action::Drop;
        return route;
    }
    const int messageClass = decoded.dataCoding ? decoded.dataCoding->msgclass : -1;
    LC_LOG_VERBOSE("sms class %d", messageClass);

    if (messageClass == kFlashClass || discardIndication) {
        route.action = Action::Flash;
        if (listed(rules.silentFlashSenders, decoded.sender)) {
            route.action = Action::Drop;
            return route;
        }
        const QString sender = senderPhone(decoded.sender);
        route.text = receivedText(decoded, strings);
        if (decoded.multipart) {
            FlashGathering gathering = flashGathered;
            std::optional<DecodedPdu> whole = gatherFlashPart(gathering, sender, decoded);
            if (gathering != flashGathered) route.flashGathering = std::move(gathering);
            if (!whole) {
                route.action = Action::Drop;
                route.text.clear();
                return route;
            }
            route.text = receivedText(*whole, strings);
        }
        route.fromOperator = listed(rules.specialNumbers, decoded.sender);
        route.title = route.fromOperator ? QStringLiteral("carrier.info.title.") + zone.toLower() : sender;
        return route;
    }
    if (listed(rules.ownNumberSenders, decoded.sender)) {
        route.action = Action::OwnNumber;
        route.text = decoded.text.trimmed();
        return route;
    }
    route.fromOperator = listed(rules.specialNumbers, decoded.sender);
    return route;
}

}  // namespace pn::sms
