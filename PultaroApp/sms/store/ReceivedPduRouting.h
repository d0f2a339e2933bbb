#pragma once
// Where a decoded received PDU goes before anything is stored: into the
// store, onto the screen as a flash message (class 0, and the notice of a
// message-waiting indication to discard), nowhere (a silent sender's flash
// message, such an indication without a notice, a "type 0" message, which
// the modem acknowledged), or into
// the settings as the SIM's own number (the operator's answer to the
// own-number query). The numbers come from the regional document.

#include <QString>
#include <QStringList>
#include <optional>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/codec/DecodedPdu.h"
#include "PultaroApp/sms/store/FlashMessageParts.h"

namespace pn::sms {

struct ReceivingRules {
    QStringList specialNumbers;      // their flash messages carry the operator's title
    QStringList ownNumberSenders;    // their messages are the SIM's own number
    QStringList silentFlashSenders;  // their flash messages are dropped
};

struct ReceivedPduRoute {
    enum class Action {
        Store,
        Flash,      // shown in a panel titled `title`, nothing stored
        Drop,       // nothing stored, nothing shown
        OwnNumber,  // `text` is the SIM's own number, nothing stored
    };
    Action action = Action::Store;
    // A flash message's panel title: from one of the operator's special
    // numbers, the strings key of the operator's title ("fromOperator");
    // from anyone else, the sender as it stands, never looked up.
    QString title;
    // A flash or stored message from one of the operator's special numbers: a
    // numeric sender only, never an alphanumeric one spelling the number.
    bool fromOperator = false;
    QString text;
    // The flash parts gathered once this PDU is taken, for the caller to keep
    // after what it stores is committed; nothing when they do not change.
    std::optional<FlashGathering> flashGathering;
    friend bool operator==(const ReceivedPduRoute&, const ReceivedPduRoute&) = default;
};

// True when the stored phone is one of the rules' numbers, compared without
// blanks and with or without a leading "+".
bool isListedNumber(const QStringList& numbers, const QString& phone);

// The decision alone, given the flash parts gathered by earlier PDUs; `zone`
// is the regional zone ("latam"). A flash part that does not complete its
// message is dropped, its text added to the gathering. A flash message's text
// is the one a stored message would show (the notice for 8-bit data).
ReceivedPduRoute routeReceivedPdu(const DecodedPdu& decoded, const ReceivingRules& rules, const QString& zone,
                                  const FlashGathering& flashGathered, const StringsTables& strings);

}  // namespace pn::sms
