// A message's text is anyone's: any bytes must mark up and find their links
// quickly, with every piece of the text escaped (the only tags are the
// markup's own links and line breaks), and the web-address finder must find
// exactly what its expression's own search finds, in text order.
#include <QRegularExpression>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/foundation/strings/UrlDetector.h"
#include "PultaroApp/foundation/strings/WebAddressFinder.h"
#include "PultaroApp/sms/render/MessageMarkup.h"

namespace {

// Far above what the longest input takes; a super-linear search crosses it.
constexpr std::chrono::seconds kTimeBound{2};

bool onlyOwnTags(const QString& markup) {
    for (qsizetype at = markup.indexOf(u'<'); at >= 0; at = markup.indexOf(u'<', at + 1)) {
        const QStringView rest = QStringView(markup).sliced(at);
        if (!rest.startsWith(u"<a href=\"") && !rest.startsWith(u"</a>") && !rest.startsWith(u"<br/>"))
            return false;
    }
    return true;
}

void checkFinder(const QString& text) {
    static const QRegularExpression expression(QString::fromUtf8(pn::KVUrlDetectorRegexp),
                                               QRegularExpression::CaseInsensitiveOption);
    const std::vector<pn::FoundWebAddress> found = pn::findWebAddresses(text);
    qsizetype after = 0;
    for (const pn::FoundWebAddress& address : found) {
        if (address.start < after || address.end <= address.start || address.end > text.size()) abort();
        if (text.mid(address.start, address.end - address.start) != address.text) abort();
        after = address.end;
    }
    // The expression's own search of each word, for words it is let loose on.
    std::size_t next = 0;
    for (qsizetype start = 0; start < text.size();) {
        if (text[start].isSpace()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace()) ++end;
        if (end - start <= pn::kLongestWordSearchedForWebAddresses) {
            for (const QRegularExpressionMatch& match :
                 expression.globalMatch(QStringView(text).sliced(start, end - start))) {
                if (next >= found.size() || found[next].start != start + match.capturedStart() ||
                    found[next].end != start + match.capturedEnd())
                    abort();
                ++next;
            }
        }
        start = end;
    }
    if (next != found.size()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto started = std::chrono::steady_clock::now();
    const QString latam = pn::sms::messageMarkup(text, QStringLiteral("latam"));
    const QString elsewhere = pn::sms::messageMarkup(text, QStringLiteral("es"));
    if (std::chrono::steady_clock::now() - started > kTimeBound) abort();
    if (!onlyOwnTags(latam) || !onlyOwnTags(elsewhere)) abort();
    checkFinder(text);
    return 0;
}
