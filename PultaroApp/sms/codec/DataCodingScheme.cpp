#include "PultaroApp/sms/codec/DataCodingScheme.h"

namespace pn::sms {

DataCoding decodeDataCoding(std::uint8_t scheme) {
    DataCoding coding;
    const int group = scheme >> 4;
    const int lowBits = scheme & 0x03;
    const int indicationActivity = (scheme & 0x08) != 0 ? 1 : 0;
    if (group <= 0x7) {  // general data coding, with automatic deletion or without
        // Bits 3..2: 00 GSM 7-bit, 01 8-bit data, 10 UCS-2, 11 reserved.
        static constexpr int kAlphabets[] = {kAlphabetGsm7, kAlphabet8Bit, kAlphabetUcs2, kAlphabetReserved};
        const bool classGiven = (scheme & 0x10) != 0;
        coding.dcstype = 0;
        coding.msgalphabet = kAlphabets[(scheme >> 2) & 0x03];
        coding.msgclass = classGiven ? lowBits : 2;
        coding.msgcompression = (scheme & 0x20) != 0 ? 0 : 1;
        coding.msgclassvalidity = classGiven ? 0 : 1;
    } else if (group == 0xC) {  // message waiting, discard the message; its text is in the default alphabet
        coding.dcstype = 1;
        coding.msgalphabet = kAlphabetGsm7;
        coding.msgcompression = 1;
        coding.indactivity = indicationActivity;
        coding.indtype = lowBits;
    } else if (group == 0xD || group == 0xE) {  // message waiting, store it (GSM 7-bit or UCS-2)
        coding.dcstype = group == 0xD ? 2 : 3;
        coding.msgalphabet = group == 0xD ? kAlphabetGsm7 : kAlphabetUcs2;
        coding.msgcompression = 1;
        coding.indactivity = indicationActivity;
        coding.indtype = lowBits;
    } else if (group == 0xF) {  // data coding and message class
        coding.dcstype = 4;
        coding.msgalphabet = (scheme & 0x04) != 0 ? kAlphabet8Bit : kAlphabetGsm7;
        coding.msgclass = lowBits;
    } else {  // reserved groups 1000 to 1011: read in the default alphabet
        coding.dcstype = 5;
        coding.msgalphabet = kAlphabetGsm7;
    }
    return coding;
}

}  // namespace pn::sms
