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
    const bool oneAlphabet =
        alphabet >= 0 && std::all_of(parts.begin(), parts.end(),
                                     [&](const DecodedPdu& part) { return alphabetOf(part) == alphabet; });
    for (const DecodedPdu& part : parts) {
        whole.userData += part.userData;
        whole.binaryData += part.binaryData;
        if (!oneAlphabet) whole.text += part.text;
    }
    if (oneAlphabet) whole.text = userDataText(alphabet, whole.userData);
    return whole;
}

}  // namespace pn::sms
