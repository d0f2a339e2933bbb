#pragma once
// One match of a Pattern in a text: where it is, what each group captured,
// and capture templates filled from it.

#include <QRegularExpressionMatch>
#include <QString>
#include <QStringView>

namespace platform {

struct PatternRange {
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const PatternRange&, const PatternRange&) = default;
};

class PatternMatch {
  public:
    explicit PatternMatch(QRegularExpressionMatch match);

    PatternRange range() const;
    QString text() const;

    // A group that took no part in the match answers a null text.
    bool hasCaptured(int group) const;
    bool hasCaptured(const QString& name) const;
    QString captured(int group) const;
    QString captured(const QString& name) const;

    // Fills a template: "${1}" is group 1, "${name}" the group of that name,
    // "${2:%d}" group 2 as an integer (leading blanks, a sign and the leading
    // digits; 0 when there are none; clamped to the int range). Other text is
    // copied; an unknown group gives nothing, an unclosed "${" stays as it is.
    QString expand(QStringView captureTemplate) const;

  private:
    QString reference(QStringView inside) const;

    QRegularExpressionMatch match_;
};

// The integer at the start of a text, read as described for "%d" above.
int leadingInteger(QStringView text);

}  // namespace platform
