/*
 * Splits a USSD answer into menu lines and judges whether a reply can be shown as a menu.
 * planMenuLines() lets leadingNumber() find each line's link, while planAnswerFault() looks at the
 * outcome first and scans the characters of answered replies only.
 */
#include "PultaroApp/services/planmanager/PlanMenuText.h"

#include <QRegularExpression>
#include <QStringList>


namespace pn {

namespace {

// The digits a line begins with, when a blank follows them.
std::optional<QString> leadingNumber(const QString& line) {
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9') ++digits;
    // The size test has to come before the next line, which would otherwise read past the end of a
    // line made up of digits.
    if (digits == 0 || digits == line.size()) return std::nullopt;
    if (line[digits] != u' ' && line[digits] != u'\t') return std::nullopt;
    return line.left(digits);
}

}  // namespace

QList<PlanMenuLine> planMenuLines(const QString& answer) {
    // CR LF stands first so that it counts as one break: "1 A\r\n2 B" gives two lines, not three
    // with an empty one between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<PlanMenuLine> lines;
    for (const QString& line : answer.split(lineBreak)) lines.append({line, leadingNumber(line)});
    return lines;
}

std::optional<PlanAnswerFault> planAnswerFault(const UssdReply& reply) {
    switch (reply.outcome) {
        case UssdReply::Outcome::Refused:
            return PlanAnswerFault::Refused;
        case UssdReply::Outcome::NoAnswer:
            return PlanAnswerFault::NoAnswer;
        case UssdReply::Outcome::Undecodable:
            return PlanAnswerFault::Garbled;
        case UssdReply::Outcome::Answered:
            break;
    }
    const std::optional<QString>& answer = reply.text;
    if (!answer || answer->trimmed().isEmpty()) return PlanAnswerFault::Empty;
    for (const QChar c : *answer) {
        if (c == QChar::ReplacementCharacter) return PlanAnswerFault::Garbled;
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') return PlanAnswerFault::Garbled;
        // C1 controls: what bytes of a wrong alphabet or broken UCS2 decode to.
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) return PlanAnswerFault::Garbled;
    }
    return std::nullopt;
}

}  // namespace pn
