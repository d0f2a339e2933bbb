// Any bytes as a PDU listed by the modem: taken as the text itself and, so
// that the fuzzer reaches the fields behind the hexadecimal check, as the
// octets of one. Decoding, whole or the sender alone, must neither crash,
// hang nor read past the end.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "PultaroApp/sms/codec/PduDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString reason;
    pn::sms::decodePdu(QString::fromLatin1(bytes), &reason);
    pn::sms::decodePdu(QString::fromLatin1(bytes.toHex()), &reason);
    pn::sms::decodePduSender(QString::fromLatin1(bytes.toHex()));
    return 0;
}
