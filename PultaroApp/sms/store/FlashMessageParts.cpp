#include "PultaroApp/sms/store/FlashMessageParts.h"

#include <algorithm>

#include "PultaroApp/foundation/strings/PhoneNumbers.h"
#include "PultaroApp/sms/codec/LongMessageJoin.h"
#include "PultaroApp/sms/codec/PduAddress.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "PultaroApp/sms/store/PartPlacementRules.h"
#include "platform/defaults/Defaults.h"

namespace pn::sms {

namespace {

constexpr int kMaxFlashParts = 255;
constexpr int kMax8BitReference = 0xFF;
constexpr int kMaxFlashReference = 0xFFFF;
// A part carries at most 160 septets; a sender at most 20 digits or 11 letters.
constexpr qsizetype kMaxFlashPartData = 160;
constexpr qsizetype kMaxFlashSender = 32;

bool sensibleNumbering(int reference, int total) {
    return reference >= 0 && reference <= kMaxFlashReference && total >= 2 && total <= kMaxFlashParts;
}

bool sameMessageKey(const FlashMessageParts& held, const QString& sender, bool named,
                    const MultipartInfo& part) {
    return held.sender == sender && held.alphanumericSender == named && held.reference == part.id &&
           held.sixteenBitReference == part.sixteenBitReference && held.total == part.total;
}

PartContent contentOf(const FlashPart& part) { return {part.alphabet, part.shiftTables, part.userData}; }

HeldParts heldParts(const FlashMessageParts& message) {
    HeldParts held;
    for (const auto& [number, part] : message.parts) held.emplace(number, contentOf(part));
    return held;
}

std::optional<FlashMessageParts> flashPartsFrom(const plist::Value& value) {
    const plist::Dictionary* entry = value.asDictionary();
    if (entry == nullptr) return std::nullopt;
    auto find = [&](const char* key) -> const plist::Value* {
        const auto it = entry->find(key);
        return it == entry->end() ? nullptr : &it->second;
    };
    const plist::Value* sender = find("sender");
    const plist::Value* reference = find("reference");
    const plist::Value* total = find("total");
    const plist::Value* texts = find("parts");
    if (!sender || !reference || !total || !texts || !sender->asString() || !texts->asDictionary())
        return std::nullopt;
    FlashMessageParts parts;
    parts.sender = QString::fromStdString(*sender->asString());
    parts.reference = static_cast<int>(reference->asInteger().value_or(-1));
    parts.total = static_cast<int>(total->asInteger().value_or(0));
    // Absent from what an earlier version kept: a sender with letters gave
    // a name, and only the 16-bit element carries a reference above 255.
    const auto flag = [&](const char* key, bool absent) {
        const plist::Value* stored = find(key);
        return stored == nullptr ? std::optional<bool>(absent) : stored->asBoolean();
    };
    const bool keptByAnEarlierVersion = find("alphanumericSender") == nullptr;
    const std::optional<bool> named = flag("alphanumericSender", !isAnswerableNumber(parts.sender));
    const std::optional<bool> sixteenBit = flag("sixteenBitReference", parts.reference > kMax8BitReference);
    if (!named || !sixteenBit) return std::nullopt;
    // That version could read a seven-letter name with a final "@" from its
    // fill bits: read again as the parts that come are.
    if (keptByAnEarlierVersion && *named) parts.sender = alphanumericNameReadAgain(parts.sender);
    parts.alphanumericSender = *named;
    parts.sixteenBitReference = *sixteenBit;
    if (parts.sender.isEmpty() || parts.sender.size() > kMaxFlashSender ||
        !sensibleNumbering(parts.reference, parts.total) ||
        (!parts.sixteenBitReference && parts.reference > kMax8BitReference))
        return std::nullopt;
    for (const auto& [number, stored] : *texts->asDictionary()) {
        bool isNumber = false;
        const int part = QString::fromStdString(number).toInt(&isNumber);
        const plist::Dictionary* fields = stored.asDictionary();
        if (!isNumber || part < 1 || part > parts.total || fields == nullptr) return std::nullopt;
        const auto alphabet = fields->find("alphabet");
        const auto data = fields->find("data");
        if (alphabet == fields->end() || data == fields->end() || !data->second.asData()) return std::nullopt;
        const plist::Data& octets = *data->second.asData();
        FlashPart kept{static_cast<int>(alphabet->second.asInteger().value_or(-1)),
                       QByteArray(reinterpret_cast<const char*>(octets.data()),
                                  static_cast<qsizetype>(std::min<std::size_t>(octets.size(), kMaxFlashPartData))),
                       {}};
        if (kept.alphabet != kAlphabetGsm7 && kept.alphabet != kAlphabetUcs2 && kept.alphabet != kAlphabet8Bit)
            return std::nullopt;
        // Absent from what an earlier version kept: the default tables.
        const auto language = [&](const char* key) {
            const auto found = fields->find(key);
            const std::int64_t identifier = found == fields->end() ? 0 : found->second.asInteger().value_or(0);
            return static_cast<std::uint8_t>(identifier >= 0 && identifier <= 0xFF ? identifier : 0);
        };
        kept.shiftTables = {language("lockingShift"), language("singleShift")};
        parts.parts[part] = std::move(kept);
    }
    if (parts.parts.empty() || static_cast<int>(parts.parts.size()) >= parts.total) return std::nullopt;
    return parts;
}

plist::Value valueOf(const FlashMessageParts& parts) {
    plist::Dictionary texts;
    for (const auto& [number, part] : parts.parts) {
        const auto* octets = reinterpret_cast<const std::uint8_t*>(part.userData.constData());
        plist::Dictionary fields{{"alphabet", part.alphabet},
                                 {"data", plist::Data(octets, octets + part.userData.size())}};
        if (part.shiftTables.locking != 0) fields["lockingShift"] = int(part.shiftTables.locking);
        if (part.shiftTables.single != 0) fields["singleShift"] = int(part.shiftTables.single);
        texts[std::to_string(number)] = std::move(fields);
    }
    return plist::Dictionary{{"sender", parts.sender.toStdString()},
                             {"alphanumericSender", parts.alphanumericSender},
                             {"reference", parts.reference},
                             {"sixteenBitReference", parts.sixteenBitReference},
                             {"total", parts.total},
                             {"parts", std::move(texts)}};
}

}  // namespace

std::optional<DecodedPdu> gatherFlashPart(FlashGathering& gathering, const QString& sender,
                                          const DecodedPdu& received) {
    if (!received.multipart) return received;
    const MultipartInfo& part = *received.multipart;
    if (!sensibleNumbering(part.id, part.total) || part.partno < 1 || part.partno > part.total) return received;
    const bool named = received.sender.type == kNumberTypeAlphanumeric;
    const int alphabet = received.dataCoding ? received.dataCoding->msgalphabet : kAlphabetGsm7;
    const FlashPart arrived{alphabet, received.userData.left(kMaxFlashPartData), received.shiftTables};

    // The messages this part may belong to, oldest first.
    std::vector<FlashGathering::iterator> messages;
    std::vector<HeldParts> held;
    for (auto it = gathering.begin(); it != gathering.end(); ++it) {
        if (!sameMessageKey(*it, sender, named, part)) continue;
        messages.push_back(it);
        held.push_back(heldParts(*it));
    }
    std::vector<const HeldParts*> candidates;
    for (const HeldParts& parts : held) candidates.push_back(&parts);
    const PartChoice choice = choosePartMessage(candidates, part.partno, contentOf(arrived));
    if (choice.repeat) return std::nullopt;
    FlashGathering::iterator message;
    if (choice.message) {
        message = messages[*choice.message];
    } else {
        if (gathering.size() >= kMaxGatheredFlashMessages)
            gathering.erase(gathering.begin(), gathering.end() - (kMaxGatheredFlashMessages - 1));
        gathering.push_back({sender, named, part.id, part.sixteenBitReference, part.total, {}});
        message = gathering.end() - 1;
    }
    message->parts[part.partno] = arrived;
    if (static_cast<int>(message->parts.size()) < message->total) return std::nullopt;
    std::vector<DecodedPdu> parts;
    for (const auto& [number, kept] : message->parts) {
        DecodedPdu earlier = received;
        if (!earlier.dataCoding) earlier.dataCoding = DataCoding{};
        earlier.dataCoding->msgalphabet = kept.alphabet;
        earlier.userData = kept.userData;
        earlier.binaryData = kept.alphabet == kAlphabet8Bit ? kept.userData : QByteArray();
        earlier.shiftTables = kept.shiftTables;
        earlier.text = userDataText(kept.alphabet, kept.userData, kept.shiftTables);
        parts.push_back(std::move(earlier));
    }
    gathering.erase(message);
    return joinedParts(parts);
}

FlashGathering readFlashGathering(const platform::Defaults& defaults) {
    FlashGathering gathering;
    const std::optional<plist::Array> stored = defaults.array(kFlashMultipartDefaultsKey);
    if (!stored) return gathering;
    for (const plist::Value& value : *stored) {
        if (std::optional<FlashMessageParts> parts = flashPartsFrom(value))
            gathering.push_back(std::move(*parts));
    }
    if (gathering.size() > kMaxGatheredFlashMessages)
        gathering.erase(gathering.begin(), gathering.end() - kMaxGatheredFlashMessages);
    return gathering;
}

void writeFlashGathering(platform::Defaults& defaults, const FlashGathering& gathering) {
    plist::Array stored;
    for (const FlashMessageParts& parts : gathering) stored.push_back(valueOf(parts));
    defaults.set(kFlashMultipartDefaultsKey, std::move(stored));
}

}  // namespace pn::sms
