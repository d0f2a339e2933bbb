#include "PultaroApp/sms/codec/PduDecoder.h"

namespace pn::sms {

std::optional<DecodedPdu> decodePdu(QStringView, QString* reason) {
    if (reason) *reason = QStringLiteral("not decoded yet");
    return std::nullopt;
}

}  // namespace pn::sms
