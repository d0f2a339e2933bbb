#pragma once
// Where a decoded received PDU goes before anything is stored: into the
// store, onto the screen as a flash message (class 0), nowhere (a silent
// sender's flash message), or into the settings as the SIM's own number (the
// operator's answer to the own-number query). The numbers come from the
// regional document.

#include <QString>
#include <QStringList>
#include <optional>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace platform {
class Defaults;
}

namespace pn::sms {

// The user default where the parts of a multipart flash message gather
// until the last one arrives.
inline constexpr const char* kFlashMultipartDefaultsKey = "SMSClass0MultiPartProcess";

struct ReceivingRules {
    QStringList specialNumbers;      // their flash messages carry the operator's title
    QStringList ownNumberSenders;    // their messages are the SIM's own number
    QStringList silentFlashSenders;  // their flash messages are dropped
};

struct ReceivedPduRoute {
    enum class Action {
        Store,
        Flash,      // shown in a panel titled by `titleKey` (a strings key), nothing stored
        Drop,       // nothing stored, nothing shown
        OwnNumber,  // `text` is the SIM's own number, nothing stored
    };
    Action action = Action::Store;
    QString titleKey;
    QString text;
    // The multipart flash text gathered so far, to keep until the next part
    // ("" once shown); nothing when the gathering does not change.
    std::optional<QString> flashGathering;
    friend bool operator==(const ReceivedPduRoute&, const ReceivedPduRoute&) = default;
};

// The decision alone, with the flash text gathered by the earlier parts;
// `zone` is the regional zone ("latam"). A flash part before the last is
// dropped, its text added to the gathering.
ReceivedPduRoute routeReceivedPdu(const DecodedPdu& decoded, const ReceivingRules& rules, const QString& zone,
                                  const QString& flashGathered);

// The same, reading and writing the gathering in the user default.
ReceivedPduRoute routeReceivedPdu(const DecodedPdu& decoded, const ReceivingRules& rules, const QString& zone,
                                  platform::Defaults& defaults);

}  // namespace pn::sms
