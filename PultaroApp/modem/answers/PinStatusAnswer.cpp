/*
 * Classifies the SIM's answer to a PIN query and recognises the errors that matter to PIN
 * handling. The status parser reduces the code to one trimmed, upper-case form before matching it.
 * The error checks share one helper that compares whole error values, and two of them also search
 * the entire answer for their wording.
 */
#include "PultaroApp/modem/answers/PinStatusAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {

bool isPrintableAscii(QStringView text) {
    for (QChar c : text) {
        if (c < u' ' || c > u'~') return false;
    }
    return true;
}

// Compares the whole code exactly, so "SIM PIN2" falls through to Other. The caller must pass it
// in upper case.
SimRequest requestOf(const QString& code) {
    if (code == QLatin1String("READY")) return SimRequest::Ready;
    if (code == QLatin1String("SIM PIN")) return SimRequest::SimPin;
    if (code == QLatin1String("SIM PUK")) return SimRequest::SimPuk;
    if (code == QLatin1String("PH-NET PIN")) return SimRequest::NetworkPin;
    return SimRequest::Other;
}

// Whether an error line of the answer is one of the errors, given as its
// verbose text or its number; the whole value must match.
bool hasErrorAmong(const QString& response, std::initializer_list<QLatin1String> texts, int number) {
    for (QStringView error : mobileEquipmentErrors(response)) {
        // A range of a single value makes this an equality test: with number 13, "13" matches and
        // "130" does not.
        if (boundedNumber(error, number, number)) return true;
        for (const QLatin1String& text : texts) {
            if (error.compare(text, Qt::CaseInsensitive) == 0) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<PinStatus> parsePinStatus(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CPIN");
        if (!value) continue;
        // Some modems quote the code ("+CPIN: "SIM PIN""); the code is what the quotes hold.
        const auto code = value->startsWith(u'"') ? unquoted(*value) : value;
        // The first "+CPIN" line is final: an unreadable code ends the search instead of moving on
        // to a later line.
        if (!code) return std::nullopt;
        const QStringView trimmed = code->trimmed();
        // A bare value skips unquoting, so one with only a closing quote, such as SIM PIN", is
        // caught by the quote test here.
        if (trimmed.isEmpty() || !isPrintableAscii(trimmed) || trimmed.contains(u'"')) return std::nullopt;
        PinStatus status;
        status.code = trimmed.toString().toUpper();
        status.request = requestOf(status.code);
        return status;
    }
    return std::nullopt;
}

bool isSimUnusableError(const QString& response) {
    // Each text is paired with its own number, so either form of the same error is enough.
    return hasErrorAmong(response, {QLatin1String("SIM failure")}, 13) ||
           hasErrorAmong(response, {QLatin1String("SIM not inserted")}, 10) ||
           hasErrorAmong(response, {QLatin1String("operation not allowed")}, 3);
}

bool mentionsIncorrectPassword(const QString& response) {
    // The wording counts anywhere in the answer, even inside a longer text; the number counts only
    // as a complete error value. The empty list leaves the helper just the number to compare.
    return response.contains(QLatin1String("incorrect password"), Qt::CaseInsensitive) ||
           hasErrorAmong(response, {}, 16);
}

bool mentionsPukRequired(const QString& response) {
    return response.contains(QLatin1String("SIM PUK required"), Qt::CaseInsensitive) ||
           hasErrorAmong(response, {}, 12);
}

}  // namespace pn::answers
