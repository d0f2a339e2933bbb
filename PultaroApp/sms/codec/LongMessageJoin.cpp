#include "PultaroApp/sms/codec/LongMessageJoin.h"

#include <algorithm>

#include "PultaroApp/sms/codec/PduDecoder.h"

namespace pn::sms {

namespace {

int alphabetOf(const DecodedPdu& part) { return part.dataCoding ? part.dataCoding->msgalphabet : -1; }

}  // namespace

DecodedPdu joinedParts(const std::vector<DecodedPdu>& parts) {
    if (parts.empty()) return {};
    DecodedPdu whole = parts.front();
    whole.multipart.reset();
    whole.header.clear();
    whole.firstOctet.udhi = 0;
    whole.text.clear();
    whole.userData.clear();
    whole.binaryData.clear();
    const int alphabet = alphabetOf(parts.front());
    const gsm7::ShiftTables tables = parts.front().shiftTables;
    // Joined user data is read one way: parts in another alphabet, or naming
    // other national-language tables, join by their own texts.
    const bool oneReading = alphabet >= 0 && std::all_of(parts.begin(), parts.end(), [&](const DecodedPdu& part) {
                                return alphabetOf(part) == alphabet && part.shiftTables == tables;
                            });
    for (const DecodedPdu& part : parts) {
        QByteArray data = part.userData;
        // A stray octet some gateways leave at the end of a UCS-2 part is no
        // half of a character: joined, it would shift every one after it.
        if (alphabetOf(part) == kAlphabetUcs2 && data.size() % 2 != 0) data.chop(1);
        whole.userData += data;
        whole.binaryData += part.binaryData;
        if (!oneReading) whole.text += part.text;
    }
    if (oneReading) whole.text = userDataText(alphabet, whole.userData, tables);
    return whole;
}

}  // namespace pn::sms
