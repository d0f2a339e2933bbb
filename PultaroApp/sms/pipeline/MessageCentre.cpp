/*
 * Picks by early returns the message centre the controller passes to the encoder.
 */
#include "PultaroApp/sms/pipeline/MessageCentre.h"

namespace pn::sms {

QString currentSMSC(const QMap<QString, QString>& smscByType,
                    const std::function<bool()>& modemReportsPrepaid,
                    const std::optional<QString>& customCentre) {
    if (customCentre) return *customCentre;
    // A missing entry and an empty number both read as "", so either falls through.
    const QString any = smscByType.value(kKVSMSCAny);
    if (!any.isEmpty()) return any;
    const bool prepaid = modemReportsPrepaid && modemReportsPrepaid();
    return smscByType.value(prepaid ? kKVSMSCPrePay : kKVSMSCPostPay);
}

}  // namespace pn::sms
