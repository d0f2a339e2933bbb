// The decoding half of the codec.

#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/codec/PduDecoder.h"

std::optional<pn::sms::DecodedPdu> PNPDUCodec::decodeMessage(const QString& pdu, QString* reason) const {
    return pn::sms::decodePdu(pdu, reason);
}

QString PNPDUCodec::decodeMessageHex2bin(int, const QString&) const { return {}; }
QString PNPDUCodec::decodeMessageDec8bbin7bbin(int, const QString&) const { return {}; }
QString PNPDUCodec::decodeMessage7BBin2Message(const QString&) const { return {}; }
