#pragma once
// The text-side operations on patterns: does a text match, where, what did the
// groups capture, and every match in turn.

#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>
#include <variant>

#include "platform/pattern/Pattern.h"

namespace platform {

// A capture template (see PatternMatch::expand) and where its result goes: a
// text slot receives the filled template, an int slot its leading integer.
struct CaptureReference {
    QString captureTemplate;
    std::variant<QString*, int*> slot;
};

// True when the pattern matches somewhere in the text.
bool matchesPattern(const QString& text, const Pattern& pattern);
bool matchesPattern(const QString& text, const QString& patternText);

// The range of the first match, or nothing.
std::optional<PatternRange> rangeOfPattern(const QString& text, const Pattern& pattern);

// True when the pattern matched; then every slot is filled from the first
// match. Without a match the slots are left as they were.
bool capturesWithPatternAndReferences(const QString& text, const Pattern& pattern,
                                      std::initializer_list<CaptureReference> references);
bool capturesWithPatternAndReferences(const QString& text, const QString& patternText,
                                      std::initializer_list<CaptureReference> references);

QList<PatternMatch> matchesOfPattern(const QString& text, const Pattern& pattern);

}  // namespace platform
