#include "PultaroApp/modem/commands/ATPatternCache.h"

#include <QHash>
#include <utility>

namespace pn {

namespace {

// Commands use a few dozen patterns in all; a bound keeps odd callers from growing it.
constexpr qsizetype kMaxCachedPatterns = 128;

}  // namespace

platform::Pattern ATCachedPattern(const QString& text, platform::Pattern::Option option) {
    thread_local QHash<std::pair<QString, int>, platform::Pattern> cache;
    const std::pair<QString, int> key{text, static_cast<int>(option)};
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    if (cache.size() >= kMaxCachedPatterns) cache.clear();
    return *cache.insert(key, platform::Pattern::patternWithString(text, option));
}

}  // namespace pn
