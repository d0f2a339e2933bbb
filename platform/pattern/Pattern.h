#pragma once
// Regular expressions for AT answers, SIM criteria and interface texts:
// Perl-compatible syntax with named groups. Searches are unanchored, "." never
// crosses a line end, and any of "\r", "\n" and "\r\n" ends a line. A pattern
// that does not compile is an invalid value that matches nothing and says why.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/pattern/PatternMatch.h"

namespace platform {

class Pattern {
  public:
    enum class Option {
        None,
        MultiLine,  // "^" and "$" also match at every line
    };

    Pattern() = default;  // invalid: matches nothing
    static Pattern patternWithString(const QString& text, Option option = Option::None);

    bool isValid() const { return valid_; }
    QString errorString() const { return error_; }
    qsizetype errorOffset() const { return errorOffset_; }  // in the pattern text; -1 when valid
    const QString& text() const { return text_; }

    // The groups' names in group order (group 1 first); a null entry for an unnamed group.
    QStringList captureNames() const;

    std::optional<PatternMatch> firstMatch(const QString& subject) const;
    // The successive matches that do not overlap, in order.
    QList<PatternMatch> allMatches(const QString& subject) const;

  private:
    QRegularExpression regex_;
    QString text_;
    QString error_ = QStringLiteral("no pattern");
    qsizetype errorOffset_ = -1;
    bool valid_ = false;
};

}  // namespace platform
