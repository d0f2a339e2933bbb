/*
 * Turns typed text into what the port and octet fields may hold, and converts a DNS address
 * between one dotted string and four octet texts. The two typing filters return nullopt to refuse
 * an edit, which differs from an empty text, a valid empty field. Typing is read leniently and a
 * stored address strictly: a typed "300" becomes 255, while an address with a "300" part is
 * refused whole.
 */
#include "PultaroApp/preferences/connections/profiles/ProfileEditorFilters.h"

#include <QStringList>

namespace pn {

namespace {

constexpr int kHighestOctet = 255;
constexpr qsizetype kOctetDigits = 3;

}  // namespace

std::optional<TypedPort> filterTypedPort(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        // A minus before any digit makes a negative port, never a positive one.
        if (c == u'-' && digits.isEmpty()) return std::nullopt;
        if (c >= u'0' && c <= u'9') digits += c;
    }
    if (digits.isEmpty()) return TypedPort{};
    // Leading zeros do not count towards the length that could overflow.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == u'0') ++first;
    // At most five significant digits reach toInt(), so it cannot overflow; 99999 still gets
    // through here and is refused by the range check.
    if (digits.size() - first > 5) return std::nullopt;
    const int port = digits.toInt();
    if (port > kHighestPort) return std::nullopt;
    // The text keeps its leading zeros: "0080" stays "0080" with port 80.
    return TypedPort{digits, port};
}

QString portFieldText(int port) {
    return port > 0 && port <= kHighestPort ? QString::number(port) : QString();
}

std::optional<QString> filterTypedOctet(const QString& typed) {
    if (typed.isEmpty()) return QString();
    const QString cut = typed.size() > kOctetDigits ? typed.left(kOctetDigits) : typed;
    // A leading sign and the digits after it, as a person reads "12a" or "-5".
    qsizetype at = 0;
    while (at < cut.size() && cut[at].isSpace()) ++at;
    bool negative = false;
    // The sign uses up one of the three kept characters, so "+123" is cut to "+12" and gives 12. A
    // lone "-" has value 0 and becomes "0", not a refusal.
    if (at < cut.size() && (cut[at] == u'-' || cut[at] == u'+')) negative = cut[at++] == u'-';
    int value = 0;
    for (; at < cut.size() && cut[at] >= u'0' && cut[at] <= u'9'; ++at)
        value = value * 10 + (cut[at].unicode() - u'0');
    if (negative && value > 0) return std::nullopt;
    return QString::number(value > kHighestOctet ? kHighestOctet : value);
}

std::optional<DnsOctets> splitDNSServer(const QString& address) {
    const QStringList parts = address.trimmed().split(u'.');
    if (parts.size() != 4) return std::nullopt;
    DnsOctets octets;
    for (qsizetype i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > kOctetDigits) return std::nullopt;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9') return std::nullopt;
        }
        const int value = part.toInt();
        if (value > kHighestOctet) return std::nullopt;
        // Writing the number anew drops leading zeros, so "010" fills its field with "10".
        octets[size_t(i)] = QString::number(value);
    }
    return octets;
}

QString buildDNSServer(const DnsOctets& octets) {
    for (const QString& octet : octets) {
        if (octet.isEmpty()) return {};
    }
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0], octets[1], octets[2], octets[3]);
}

}  // namespace pn
