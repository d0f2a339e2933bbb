// Any bytes as the parts of one long message: the first byte says how many
// (one to six), each part is a length byte and that many octets of a PDU.
// The parts that decode as delivers are joined in that order. Joining must
// neither crash nor read past the end, and whenever no character is split
// across the parts (no part but the last ends in a GSM 7-bit escape still
// waiting for its septet), the joined text is the parts' texts in order.
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/sms/codec/LongMessageJoin.h"
#include "PultaroApp/sms/codec/PduDecoder.h"

namespace {

constexpr std::size_t kMaxParts = 6;

// The part's septets end in an escape whose septet is in the next part.
bool endsInAnEscape(const pn::sms::DecodedPdu& part) {
    if (!part.dataCoding || part.dataCoding->msgalphabet != pn::sms::kAlphabetGsm7) return false;
    bool escape = false;
    for (const char septet : part.userData) escape = !escape && static_cast<std::uint8_t>(septet) == pn::gsm7::kEscape;
    return escape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t count = data[0] % kMaxParts + 1;
    std::size_t at = 1;
    std::vector<pn::sms::DecodedPdu> parts;
    for (std::size_t i = 0; i < count && at < size; ++i) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const QByteArray octets(reinterpret_cast<const char*>(data + at + 1), static_cast<qsizetype>(length));
        at += 1 + length;
        std::optional<pn::sms::DecodedPdu> decoded = pn::sms::decodePdu(QString::fromLatin1(octets.toHex()));
        if (decoded && decoded->kind == pn::sms::DecodedPdu::Kind::Deliver) parts.push_back(std::move(*decoded));
    }
    const pn::sms::DecodedPdu whole = pn::sms::joinedParts(parts);
    QString texts;
    bool split = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        texts += parts[i].text;
        split = split || (i + 1 < parts.size() && endsInAnEscape(parts[i]));
    }
    if (!split && whole.text != texts) std::abort();
    return 0;
}
