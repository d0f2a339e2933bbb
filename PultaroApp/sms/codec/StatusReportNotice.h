#pragma once
// The notice a delivery report becomes in the conversation, from the
// localised formats "status.report.sms.body.*".

#include <QDateTime>
#include <QString>
#include <optional>

namespace pn {
class SystemTimeZone;
}

namespace pn::sms {

// The notice for the status; none for a status that has none (the centre is
// still trying). Its moments are shown in the system's zone.
std::optional<QString> smsBodyForStatus(int status, const QString& recipient, const QDateTime& smscDate,
                                        const QDateTime& deliveryDate);
// The same, in the zone that `zone` follows.
std::optional<QString> smsBodyForStatus(int status, const QString& recipient, const QDateTime& smscDate,
                                        const QDateTime& deliveryDate, SystemTimeZone& zone);

}  // namespace pn::sms
