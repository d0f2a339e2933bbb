/*
 * Free functions that run a Pattern over a text and turn the outcome into a plain answer: a bool,
 * a range, filled slots or a list of matches. The overloads that take pattern text compile it on
 * each call and forward to the Pattern overload, so a Pattern built once saves that work in a
 * loop. Pattern text that does not compile gives an invalid Pattern, which reads here as no match.
 */
#include "platform/pattern/PatternFunctions.h"

namespace platform {

bool matchesPattern(const QString& text, const Pattern& pattern) {
    return pattern.firstMatch(text).has_value();
}

bool matchesPattern(const QString& text, const QString& patternText) {
    return matchesPattern(text, Pattern::patternWithString(patternText));
}

std::optional<PatternRange> rangeOfPattern(const QString& text, const Pattern& pattern) {
    std::optional<PatternMatch> match = pattern.firstMatch(text);
    if (!match) return std::nullopt;
    return match->range();
}

bool capturesWithPatternAndReferences(const QString& text, const Pattern& pattern,
                                      std::initializer_list<CaptureReference> references) {
    std::optional<PatternMatch> match = pattern.firstMatch(text);
    if (!match) return false;
    for (const CaptureReference& reference : references) {
        const QString filled = match->expand(reference.captureTemplate);
        // A null pointer of either kind skips the write, and the remaining references are still
        // filled.
        if (QString* const* textSlot = std::get_if<QString*>(&reference.slot)) {
            if (*textSlot) **textSlot = filled;
        } else if (int* const* intSlot = std::get_if<int*>(&reference.slot)) {
            if (*intSlot) **intSlot = leadingInteger(filled);
        }
    }
    return true;
}

bool capturesWithPatternAndReferences(const QString& text, const QString& patternText,
                                      std::initializer_list<CaptureReference> references) {
    return capturesWithPatternAndReferences(text, Pattern::patternWithString(patternText), references);
}

QList<PatternMatch> matchesOfPattern(const QString& text, const Pattern& pattern) {
    return pattern.allMatches(text);
}

}  // namespace platform
