/*
 * Looks a key up on a hardware object and then on its ancestors, repeating the whole climb after a
 * pause when nothing turns up. The nearest object holding the key decides the answer.
 */
#include "PultaroApp/foundation/system/RegistryText.h"

#include <chrono>

namespace {

constexpr int kTries = 3;
constexpr platform::Duration kPauseAfterTry = std::chrono::seconds(1);
constexpr int kMaximumDepth = 64;  // a registry is a shallow tree; stops a cycle

std::optional<QString> searchOnce(const platform::HwObjectPtr& entry, const std::string& key) {
    int depth = 0;
    for (platform::HwObjectPtr object = entry; object && depth < kMaximumDepth;
         object = object->parent(), ++depth) {
        std::optional<platform::HwValue> value = object->property(key);
        // Still runs the loop's step, so the search moves on to the parent.
        if (!value) continue;
        if (const std::string* text = std::get_if<std::string>(&*value)) {
            // An empty property is found all the same: answer "", never null.
            return text->empty() ? QStringLiteral("") : QString::fromStdString(*text);
        }
        // Whatever is not a string must be a 64-bit integer here; std::get throws on another type.
        return QString::number(std::get<std::int64_t>(*value));
    }
    return std::nullopt;
}

}  // namespace

QString kvoa_StringValueFromIOObject(const platform::HwObjectPtr& entry, const QString& key,
                                     platform::Scheduler& scheduler) {
    // Without an object or a key no try could succeed, so this answers null without pausing.
    if (!entry || key.isEmpty()) return {};
    const std::string wanted = key.toStdString();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (std::optional<QString> found = searchOnce(entry, wanted)) return *found;
        scheduler.pause(kPauseAfterTry);
    }
    return {};
}
