#include "PultaroApp/sms/render/MessageMarkup.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "PultaroApp/sms/UrlDetector.h"
#include "PultaroApp/sms/render/PetitionLink.h"

namespace pn::sms {

namespace {

constexpr const char* KVEmailDetectorRegexp = R"([A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,6})";
constexpr const char* KVPhoneNumberDetectorRegexp = R"((\+)?\d{3,})";

QRegularExpression detector(const char* expression) {
    QRegularExpression compiled(QString::fromUtf8(expression), QRegularExpression::CaseInsensitiveOption |
                                                                   QRegularExpression::MultilineOption);
    compiled.optimize();
    return compiled;
}

// A found address: where it is in the raw text and where its link goes.
struct MarkupLink {
    qsizetype start = 0;
    qsizetype end = 0;
    QString href;
};

// Links in text order that never overlap.
class MarkupLinks {
  public:
    bool overlaps(qsizetype start, qsizetype end) const {
        // Only the last link starting before `end` can reach into [start, end).
        auto after = std::lower_bound(links_.begin(), links_.end(), end,
                                      [](const MarkupLink& link, qsizetype at) { return link.start < at; });
        return after != links_.begin() && std::prev(after)->end > start;
    }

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
    if (startsWithAny(found, {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("ftp://")}))
        return found;
    return QStringLiteral("http://") + found;
}

// Adds the petition link of a match; one whose value is too long for a
// petition stays text.
void addPetitionLink(MarkupLinks& links, const QRegularExpressionMatch& match, PetitionKind kind,
                     const QString& value) {
    if (value.size() > kLongestPetitionValue) return;
    links.add({match.capturedStart(), match.capturedEnd(), petitionLink({kind, value})});
}

}  // namespace

QString escapedMessageText(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
            case '&': escaped += QLatin1String("&amp;"); break;
            case '<': escaped += QLatin1String("&lt;"); break;
            case '>': escaped += QLatin1String("&gt;"); break;
            case '"': escaped += QLatin1String("&quot;"); break;
            case '\'': escaped += QLatin1String("&#39;"); break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                escaped += QLatin1String("<br/>");
                break;
            case '\n': escaped += QLatin1String("<br/>"); break;
            default: escaped += text[i];
        }
    }
    return escaped;
}

QString messageWithPetitionLinks(const QString& text) {
    static const QRegularExpression webAddresses = detector(KVUrlDetectorRegexp);
    static const QRegularExpression emailAddresses = detector(KVEmailDetectorRegexp);
    static const QRegularExpression phoneNumbers = detector(KVPhoneNumberDetectorRegexp);
    // The host of an e-mail address would be taken for a web address on its
    // own ("ana@ventas.ejemplo.mx"): a web address starting inside an e-mail
    // address is left to it. One that contains an e-mail address wins.
    std::vector<QRegularExpressionMatch> emails;
    for (const QRegularExpressionMatch& match : emailAddresses.globalMatch(text)) emails.push_back(match);
    const auto insideEmail = [&emails](qsizetype at) {
        auto after = std::lower_bound(emails.begin(), emails.end(), at,
                                      [](const QRegularExpressionMatch& m, qsizetype a) { return m.capturedStart() < a; });
        return after != emails.begin() && std::prev(after)->capturedEnd() > at;
    };
    MarkupLinks links;
    for (const QRegularExpressionMatch& match : webAddresses.globalMatch(text)) {
        if (match.capturedLength() == 0 || insideEmail(match.capturedStart())) continue;
        addPetitionLink(links, match, PetitionKind::OpenWebAddress, webAddressOf(match.captured()));
    }
    for (const QRegularExpressionMatch& match : emails) {
        if (links.overlaps(match.capturedStart(), match.capturedEnd())) continue;
        addPetitionLink(links, match, PetitionKind::EmailAddress, match.captured());
    }
    for (const QRegularExpressionMatch& match : phoneNumbers.globalMatch(text)) {
        const qsizetype end = match.capturedEnd();
        if (end < text.size() && (text[end] == u'.' || text[end] == u'@')) continue;
        if (links.overlaps(match.capturedStart(), end)) continue;
        addPetitionLink(links, match, PetitionKind::PhoneNumber, match.captured());
    }
    return links.markup(text);
}

QString messageWithWebLinks(const QString& text) {
    static const QRegularExpression webAddresses = detector(KVUrlDetectorSimpleRegexp);
    MarkupLinks links;
    for (const QRegularExpressionMatch& match : webAddresses.globalMatch(text))
        links.add({match.capturedStart(), match.capturedEnd(), webAddressOf(match.captured())});
    return links.markup(text);
}

QString messageMarkup(const QString& text, const QString& zone) {
    return zone == QLatin1String("latam") ? messageWithPetitionLinks(text) : messageWithWebLinks(text);
}

}  // namespace pn::sms
