#include "PultaroApp/sms/store/FlashMessageParts.h"

#include <algorithm>

#include "platform/defaults/Defaults.h"

namespace pn::sms {

namespace {

constexpr int kMaxFlashParts = 255;
constexpr int kMaxFlashReference = 0xFFFF;
// A part carries at most 160 characters; a sender at most 20 digits or 11 letters.
constexpr qsizetype kMaxFlashPartText = 160;
constexpr qsizetype kMaxFlashSender = 32;

bool sensibleNumbering(int reference, int total) {
    return reference >= 0 && reference <= kMaxFlashReference && total >= 2 && total <= kMaxFlashParts;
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
    if (parts.sender.isEmpty() || parts.sender.size() > kMaxFlashSender ||
        !sensibleNumbering(parts.reference, parts.total))
        return std::nullopt;
    for (const auto& [number, text] : *texts->asDictionary()) {
        bool isNumber = false;
        const int part = QString::fromStdString(number).toInt(&isNumber);
        if (!isNumber || part < 1 || part > parts.total || !text.asString()) return std::nullopt;
        parts.texts[part] = QString::fromStdString(*text.asString()).left(kMaxFlashPartText);
    }
    if (parts.texts.empty() || static_cast<int>(parts.texts.size()) >= parts.total) return std::nullopt;
    return parts;
}

plist::Value valueOf(const FlashMessageParts& parts) {
    plist::Dictionary texts;
    for (const auto& [number, text] : parts.texts) texts[std::to_string(number)] = text.toStdString();
    return plist::Dictionary{{"sender", parts.sender.toStdString()},
                             {"reference", parts.reference},
                             {"total", parts.total},
                             {"parts", std::move(texts)}};
}

}  // namespace

std::optional<QString> gatherFlashPart(FlashGathering& gathering, const QString& sender,
                                       const MultipartInfo& part, const QString& text) {
    if (!sensibleNumbering(part.id, part.total) || part.partno < 1 || part.partno > part.total) return text;
    auto message = std::find_if(gathering.begin(), gathering.end(), [&](const FlashMessageParts& held) {
        return held.sender == sender && held.reference == part.id && held.total == part.total;
    });
    if (message == gathering.end()) {
        if (gathering.size() >= kMaxGatheredFlashMessages)
            gathering.erase(gathering.begin(), gathering.end() - (kMaxGatheredFlashMessages - 1));
        gathering.push_back({sender, part.id, part.total, {}});
        message = gathering.end() - 1;
    }
    message->texts[part.partno] = text.left(kMaxFlashPartText);
    if (static_cast<int>(message->texts.size()) < message->total) return std::nullopt;
    QString whole;
    for (const auto& [number, partText] : message->texts) whole += partText;
    gathering.erase(message);
    return whole;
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
