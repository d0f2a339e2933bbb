// The encoding half of the codec.

#include "PultaroApp/sms/codec/PNPDUCodec.h"

PNPDUCodec::PNPDUCodec(DeliveryMethodLookup deliveryMethod) : deliveryMethod_(std::move(deliveryMethod)) {}

QStringList PNPDUCodec::encodeMessage(const QString&, const QString&, const QString&, bool, Error*) { return {}; }
std::vector<PNPDUCodec::UserDataPart> PNPDUCodec::encodeUserData(const QString&, bool, QString*) { return {}; }
std::vector<PNPDUCodec::UserDataPart> PNPDUCodec::encodeUserDataUsing7bits(const QString&, int*) { return {}; }
std::vector<PNPDUCodec::UserDataPart> PNPDUCodec::encodeUserDataUsingUCS2(const QString&) { return {}; }
QString PNPDUCodec::prefixedMessage(const QString& text, const QString&) const { return text; }
QString PNPDUCodec::encodeSMSC(const QString&) const { return {}; }
QString PNPDUCodec::encodePhone(const QString&) const { return {}; }
QString PNPDUCodec::encodigForMessage(const QString&) const { return KVGSM7EncodingMarker; }
PNPDUCodec::MessageSize PNPDUCodec::sizeOfMessage(const QString&, bool) const { return {}; }
bool PNPDUCodec::isValidRecipient(const QString&) { return false; }
int PNPDUCodec::unicode_to_7bits(const QString&, std::vector<std::uint8_t>&, int&) const { return 0; }
int PNPDUCodec::packGSM7(const std::vector<std::uint8_t>&, QString&) const { return 0; }
void PNPDUCodec::advanceReference() { smsSequenceId_ = (smsSequenceId_ + 1) % 256; }
