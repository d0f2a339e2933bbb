#include "PultaroApp/modem/answers/RegistrationAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {

constexpr int kHighestMode = 5;
// 0 to 10 are defined, later standards add more: a higher state is read as
// such rather than refused, and the caller treats it as not registered.
constexpr int kHighestStat = 255;
constexpr int kHighestAccessTechnology = 255;
// A cell identity has up to 28 bits on the radios reported here; a little
// room is left for vendors that pad.
constexpr qsizetype kLongestHexField = 10;

QStringView prefixOf(RegistrationDomain domain) {
    switch (domain) {
        case RegistrationDomain::Circuit:
            return u"+CREG";
        case RegistrationDomain::Packet:
            return u"+CGREG";
        case RegistrationDomain::Eps:
            return u"+CEREG";
    }
    return u"+CREG";
}

bool isHexText(QStringView text) {
    for (QChar c : text) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        if (!hex) return false;
    }
    return true;
}

// An area or cell field, quoted or bare; an empty field gives empty text.
// Some modems pad the digits with blanks, inside the quotes or between them.
std::optional<QString> hexField(QStringView field) {
    const auto quoted = unquoted(field);
    if (!quoted || quoted->size() > 2 * kLongestHexField) return std::nullopt;
    QString text = quoted->toString();
    text.remove(u' ');
    if (text.size() > kLongestHexField || !isHexText(text)) return std::nullopt;
    return text;
}

// A read answer begins "<n>,<stat>" with both bare small numbers; an
// unsolicited report's second field is an area code, mostly quoted.
bool looksLikeReadAnswer(const QList<QStringView>& fields) {
    return fields.size() >= 2 && boundedNumber(fields[0], 0, kHighestMode) &&
           boundedNumber(fields[1], 0, kHighestStat);
}

// "<stat>[,<lac>,<ci>[,<AcT>...]]": the fields from the status on. Further
// fields (the routing area, reject causes) are not read.
std::optional<Registration> readStatusFields(const QList<QStringView>& fields, qsizetype first) {
    const qsizetype count = fields.size() - first;
    if (count < 1 || count == 2) return std::nullopt;  // an area without its cell
    const auto stat = boundedNumber(fields[first], 0, kHighestStat);
    if (!stat) return std::nullopt;
    Registration registration;
    registration.stat = *stat;
    if (count == 1) return registration;
    const auto lac = hexField(fields[first + 1]);
    const auto ci = hexField(fields[first + 2]);
    if (!lac || !ci) return std::nullopt;
    registration.lac = *lac;
    registration.ci = *ci;
    if (count > 3 && !fields[first + 3].isEmpty()) {
        const auto technology = boundedNumber(fields[first + 3], 0, kHighestAccessTechnology);
        if (!technology) return std::nullopt;
        registration.accessTechnology = *technology;
    }
    return registration;
}

}  // namespace

std::optional<Registration> parseRegistrationRead(const QString& response, RegistrationDomain domain) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, prefixOf(domain));
        if (!value) continue;
        const QList<QStringView> fields = splitFields(*value);
        if (!looksLikeReadAnswer(fields)) continue;
        std::optional<Registration> registration = readStatusFields(fields, 1);
        if (!registration) continue;
        registration->n = boundedNumber(fields[0], 0, kHighestMode);
        return registration;
    }
    return std::nullopt;
}

std::optional<Registration> parseRegistrationReport(const QString& line, RegistrationDomain domain) {
    const QList<QStringView> lines = answerLines(line);
    if (lines.size() != 1) return std::nullopt;
    const auto value = valueAfterPrefix(lines.first(), prefixOf(domain));
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    // Some modems repeat the presentation mode in their reports; "<n>,<stat>"
    // is tried first, since an area code needs its cell after it.
    if (looksLikeReadAnswer(fields)) {
        if (std::optional<Registration> registration = readStatusFields(fields, 1)) {
            registration->n = boundedNumber(fields[0], 0, kHighestMode);
            return registration;
        }
    }
    return readStatusFields(fields, 0);
}

std::optional<Registration> latestRegistrationReport(const QString& response, RegistrationDomain domain) {
    std::optional<Registration> latest;
    for (QStringView line : answerLines(response)) {
        if (!valueAfterPrefix(line, prefixOf(domain))) continue;
        if (auto report = parseRegistrationReport(line.toString(), domain)) latest = report;
    }
    return latest;
}

int dataRegistrationState(int stat) {
    switch (stat) {
        case 6:
        case 9:
            return 1;
        case 7:
        case 10:
            return 5;
        default:
            return stat;
    }
}

}  // namespace pn::answers
