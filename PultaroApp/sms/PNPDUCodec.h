#pragma once
// The SMS PDU codec: the steps between hexadecimal PDU text, binary-digit
// texts, GSM 7-bit septets and text. Septets are packed as 3GPP TS 23.038
// packs them, the first septet in the low bits of the first octet.

#include <QString>
#include <cstdint>
#include <vector>

class PNPDUCodec {
  public:
    virtual ~PNPDUCodec() = default;

    // The n octets of the hexadecimal text as 8n binary digits, each octet
    // most significant digit first.
    virtual QString decodeMessageHex2bin(int n, const QString& hexString) = 0;
    // The n octets given as 8n binary digits unpacked into consecutive
    // 7-digit septets, as binary digits.
    virtual QString decodeMessageDec8bbin7bbin(int n, const QString& eightBin) = 0;
    // The characters of the 7-digit groups by the GSM 7-bit default alphabet;
    // the escape value 27 makes the next septet a character of the extension
    // table; a value above 127 gives "?".
    virtual QString decodeMessage7BBin2Message(const QString& binary) = 0;
    // Writes each character's septet to `outputBuffer` (extension characters
    // as 27 and their value, characters without a GSM value as "?") and their
    // number to `packedLength`; answers the number of characters without a
    // GSM value.
    virtual int unicode_to_7bits(const QString& text, std::vector<std::uint8_t>& outputBuffer,
                                 int& packedLength) = 0;
    // Packs the septets into octets, written to `intoPdu` as lower-case
    // hexadecimal text; answers the number of octets.
    virtual int packGSM7(const std::vector<std::uint8_t>& septets, QString& intoPdu) = 0;
};
