#include "PultaroApp/sms/codec/StatusReportNotice.h"

namespace pn::sms {

std::optional<QString> smsBodyForStatus(int, const QString&, const QDateTime&, const QDateTime&) {
    return std::nullopt;
}

}  // namespace pn::sms
