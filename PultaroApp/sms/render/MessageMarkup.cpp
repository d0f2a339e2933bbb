/*
 * Turns the raw text of a message into markup in which the addresses found become links. The zone
 * decides which expressions run and what the links point to. Finds are kept as positions in the
 * raw text, gathered in order in a MarkupLinks, and escaping comes last, while the result is put
 * together; escaping any earlier would shift the positions. For long messages the text is cut
 * before all this and a notice is added.
 */
#include "PultaroApp/sms/render/MessageMarkup.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <vector>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/UrlDetector.h"
#include "PultaroApp/foundation/strings/WebAddressFinder.h"
#include "PultaroApp/sms/render/PetitionLink.h"

namespace pn::sms {

namespace {

// The classes name capitals only; small letters match because detector() compiles without regard
// to case.
constexpr const char* KVEmailDetectorRegexp = R"([A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,6})";
// A run of three or more digits, with an optional plus sign. A space ends the run, so "55 1234"
// finds only "1234".
constexpr const char* KVPhoneNumberDetectorRegexp = R"((\+)?\d{3,})";

QRegularExpression detector(const char* expression) {
    QRegularExpression compiled(QString::fromUtf8(expression), QRegularExpression::CaseInsensitiveOption |
                                                                   QRegularExpression::MultilineOption);
    compiled.optimize();
    return compiled;
}

// A found address: where it is in the raw text and where its link goes.
struct MarkupLink {
    // Counted in UTF-16 units of the raw text; `end` is one past the last.
    qsizetype start = 0;
    qsizetype end = 0;
    // Unescaped; markup() escapes it.
    QString href;
};

// Links in text order that never overlap.
class MarkupLinks {
  public:
    // Because the links are sorted and disjoint, their ends ascend too, so one look suffices. With
    // a link at [5, 10), the range [8, 12) overlaps (10 > 8), while [10, 12) only touches it and
    // does not.
    bool overlaps(qsizetype start, qsizetype end) const {
        // Only the last link starting before `end` can reach into [start, end).
        auto after = std::lower_bound(links_.begin(), links_.end(), end,
                                      [](const MarkupLink& link, qsizetype at) { return link.start < at; });
        return after != links_.begin() && std::prev(after)->end > start;
    }

    // Keeps the order but does not check for overlap: a caller whose finds may collide asks
    // overlaps() first. Overlapping links would give markup() a negative length to slice.
    void add(MarkupLink link) {
        auto at = std::lower_bound(links_.begin(), links_.end(), link.start,
                                   [](const MarkupLink& l, qsizetype start) { return l.start < start; });
        links_.insert(at, std::move(link));
    }

    // The escaped text with each link's text (escaped too) inside its anchor.
    QString markup(const QString& text) const {
        QString result;
        qsizetype copied = 0;
        for (const MarkupLink& link : links_) {
            result += escapedMessageText(text.sliced(copied, link.start - copied));
            // Both values go in with one arg() call. With chained calls, a "%2F" inside the
            // address would be taken for a place marker and replaced.
            result += QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(escapedMessageText(link.href),
                               escapedMessageText(text.sliced(link.start, link.end - link.start)));
            copied = link.end;
        }
        result += escapedMessageText(text.sliced(copied));
        return result;
    }

  private:
    std::vector<MarkupLink> links_;
};

bool startsWithAny(const QString& text, std::initializer_list<QLatin1String> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](QLatin1String prefix) { return text.startsWith(prefix, Qt::CaseInsensitive); });
}

// The address of a found web address: "http://" in front of one that names no scheme.
QString webAddressOf(const QString& found) {
    // Case is ignored as it is in the search, so an address with its scheme in capitals does not
    // get a second one.
    if (startsWithAny(found, {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("ftp://")}))
        return found;
    return QStringLiteral("http://") + found;
}

// What an expression found: where in the message, and the text.
struct Found {
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
};

// `offset` is where `text` begins in the whole message, so the positions count from the message's
// start. Empty matches are dropped, as they would give links without text.
std::vector<Found> foundIn(const QRegularExpression& expression, QStringView text, qsizetype offset = 0) {
    std::vector<Found> found;
    for (const QRegularExpressionMatch& match : expression.globalMatch(text))
        if (match.capturedLength() > 0)
            found.push_back({offset + match.capturedStart(), offset + match.capturedEnd(), match.captured()});
    return found;
}

// Adds the petition link of what was found; one whose value is too long for
// a petition stays text.
void addPetitionLink(MarkupLinks& links, const Found& found, PetitionKind kind, const QString& value) {
    // A web address is measured with the scheme already put in front. A refused find leaves its
    // range free, so a later search may still link a part of it, such as a run of digits.
    if (value.size() > kLongestPetitionValue) return;
    links.add({found.start, found.end, petitionLink({kind, value})});
}

}  // namespace

// Quotes are escaped as well, because the result also stands inside a quoted attribute.
QString escapedMessageText(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
            case '&':
                escaped += QLatin1String("&amp;");
                break;
            case '<':
                escaped += QLatin1String("&lt;");
                break;
            case '>':
                escaped += QLatin1String("&gt;");
                break;
            case '"':
                escaped += QLatin1String("&quot;");
                break;
            case '\'':
                escaped += QLatin1String("&#39;");
                break;
            case '\r':
                // A CR LF pair counts as one line break: the LF is skipped here.
                if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                escaped += QLatin1String("<br/>");
                break;
            case '\n':
                escaped += QLatin1String("<br/>");
                break;
            default:
                escaped += text[i];
        }
    }
    return escaped;
}

// The order of the searches is their precedence: web addresses, then e-mail addresses, then phone
// numbers, each later one giving way to links already added.
QString messageWithPetitionLinks(const QString& text) {
    static const QRegularExpression emailAddresses = detector(KVEmailDetectorRegexp);
    static const QRegularExpression phoneNumbers = detector(KVPhoneNumberDetectorRegexp);
    // The host of an e-mail address would be taken for a web address on its
    // own ("ana@ventas.ejemplo.mx"): a web address starting inside an e-mail
    // address is left to it. One that contains an e-mail address wins.
    const std::vector<Found> emails = foundIn(emailAddresses, text);
    const auto insideEmail = [&emails](qsizetype at) {
        // Strictly inside: for an e-mail address at [0, 20), position 4 is inside, but 0 is not,
        // so a web address starting at the same place is kept.
        auto after = std::lower_bound(emails.begin(), emails.end(), at,
                                      [](const Found& email, qsizetype a) { return email.start < a; });
        return after != emails.begin() && std::prev(after)->end > at;
    };
    MarkupLinks links;
    for (const FoundWebAddress& address : findWebAddresses(text)) {
        if (insideEmail(address.start)) continue;
        addPetitionLink(links, {address.start, address.end, address.text}, PetitionKind::OpenWebAddress,
                        webAddressOf(address.text));
    }
    for (const Found& email : emails) {
        if (links.overlaps(email.start, email.end)) continue;
        addPetitionLink(links, email, PetitionKind::EmailAddress, email.text);
    }
    for (const Found& number : foundIn(phoneNumbers, text)) {
        // Digits running straight into a dot or an at sign are passed over: in "1500.50" the
        // "1500" is dropped here, and "50" is too short to be found.
        if (number.end < text.size() && (text[number.end] == u'.' || text[number.end] == u'@')) continue;
        if (links.overlaps(number.start, number.end)) continue;
        addPetitionLink(links, number, PetitionKind::PhoneNumber, number.text);
    }
    return links.markup(text);
}

// One expression's matches never overlap, so they are added unchecked. The links lead to the
// address itself, without the petition's length limit.
QString messageWithWebLinks(const QString& text) {
    static const QRegularExpression webAddresses = detector(KVUrlDetectorSimpleRegexp);
    MarkupLinks links;
    for (const Found& address : foundIn(webAddresses, text))
        links.add({address.start, address.end, webAddressOf(address.text)});
    return links.markup(text);
}

// The zone is compared exactly, case included; any other value, also an empty one, gets web links
// only.
QString messageMarkup(const QString& text, const QString& zone) {
    return zone == QLatin1String("latam") ? messageWithPetitionLinks(text) : messageWithWebLinks(text);
}

QString shownPartOfMessage(const QString& text) {
    if (text.size() <= kLongestShownMessage) return text;
    // Never half a surrogate pair at the cut.
    qsizetype cut = kLongestShownMessage;
    // A high surrogate in the last kept unit has its other half beyond the cut, so the result is
    // one unit shorter than the limit.
    if (text[cut - 1].isHighSurrogate()) --cut;
    return text.first(cut);
}

QString shownMessageMarkup(const QString& text, const QString& zone,
                           const std::function<QString(const QString&)>& localize) {
    if (text.size() <= kLongestShownMessage) return messageMarkup(text, zone);
    const QString notice = fillLocalizedFormat(localize(QStringLiteral("sms.message.cut")),
                                               {QString::number(kLongestShownMessage)});
    // The raw text is cut, not the markup, so the cut cannot split a tag or an escaped character.
    // The notice is escaped but not searched, so the number in it never becomes a phone link.
    return messageMarkup(shownPartOfMessage(text), zone) + QStringLiteral("<br/><br/>") +
           escapedMessageText(notice);
}

}  // namespace pn::sms
