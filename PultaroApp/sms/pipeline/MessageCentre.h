#pragma once
// The message-centre number written into new PDUs.

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// Kinds of message centre in the regional settings.
inline const QString kKVSMSCAny = QStringLiteral("any");
inline const QString kKVSMSCPrePay = QStringLiteral("prepay");
inline const QString kKVSMSCPostPay = QStringLiteral("postpay");

namespace pn::sms {

// The "any" centre when it is set; else the "prepay" or "postpay" one as the
// modem reports a prepaid SIM (asked only then), "" when missing. The user's
// own centre, when given (the custom switch is on and a number is stored),
// replaces the result, even when it is "".
QString currentSMSC(const QMap<QString, QString>& smscByType,
                    const std::function<bool()>& modemReportsPrepaid,
                    const std::optional<QString>& customCentre);

}  // namespace pn::sms
