#include "PultaroApp/foundation/strings/WebAddressFinder.h"

#include <QRegularExpression>
#include <initializer_list>

#include "PultaroApp/foundation/strings/UrlDetector.h"

namespace pn {

namespace {

const QRegularExpression& webAddressExpression() {
    static const QRegularExpression expression = [] {
        QRegularExpression compiled(
            QString::fromUtf8(KVUrlDetectorRegexp),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        compiled.optimize();
        return compiled;
    }();
    return expression;
}

bool isAsciiAlphanumeric(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// The characters a bare host name runs over before its top-level domain.
bool isHostCharacter(QChar c) {
    return isAsciiAlphanumeric(c) || QStringView(u"()+,-.:=;$_!*'%?#").contains(c);
}

// Where the expression's bare host name may start: a letter or digit after a
// word boundary, not right after "@". After a character outside ASCII the
// boundary is the expression's to judge.
bool mayStartBareHost(QStringView word, qsizetype at) {
    if (!isAsciiAlphanumeric(word[at])) return false;
    if (at == 0) return true;
    const QChar before = word[at - 1];
    return before != u'@' && !isAsciiAlphanumeric(before) && before != u'_';
}

// Whether a run of host characters from `start` to `end` holds a "." after
// its first character followed by 2 to 6 letters and no further letter or
// digit: the least a bare host name's top-level domain needs.
bool mayHoldTopLevelDomain(QStringView word, qsizetype start, qsizetype end) {
    for (qsizetype dot = start + 1; dot < end; ++dot) {
        if (word[dot] != u'.') continue;
        qsizetype after = dot + 1;
        while (after < end && isAsciiAlphanumeric(word[after]) && !word[after].isDigit()) ++after;
        const qsizetype letters = after - dot - 1;
        if (letters >= 2 && letters <= 6 && (after == end || !isAsciiAlphanumeric(word[after]))) return true;
    }
    return false;
}

// A start whose failure says that the rest of its run of host characters
// holds no bare host name either.
bool surelyStartsBareHost(QStringView word, qsizetype at) { return at == 0 || word[at - 1].unicode() < 0x80; }

// Where an address with a scheme or "www" may start.
bool mayStartWithScheme(QStringView word, qsizetype at) {
    const QStringView rest = word.sliced(at);
    for (QStringView prefix : {QStringView(u"http"), QStringView(u"ftp"), QStringView(u"www")})
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

void findInWord(QStringView word, qsizetype offset, std::vector<FoundWebAddress>& found) {
    const QRegularExpression& expression = webAddressExpression();
    qsizetype noBareHostBefore = 0;  // bare host names are known to fail up to here
    const auto runEnd = [&word](qsizetype at) {
        while (at < word.size() && isHostCharacter(word[at])) ++at;
        return at;
    };
    for (qsizetype at = 0; at < word.size();) {
        bool bareHost = at >= noBareHostBefore && mayStartBareHost(word, at);
        if (bareHost && surelyStartsBareHost(word, at) && !mayHoldTopLevelDomain(word, at, runEnd(at))) {
            noBareHostBefore = runEnd(at);
            bareHost = false;
        }
        if (!bareHost && !mayStartWithScheme(word, at)) {
            ++at;
            continue;
        }
        const QRegularExpressionMatch match = expression.match(word, at, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch() && match.capturedLength() > 0) {
            found.push_back({offset + match.capturedStart(), offset + match.capturedEnd(), match.captured()});
            at = match.capturedEnd();
            continue;
        }
        if (bareHost && surelyStartsBareHost(word, at)) noBareHostBefore = runEnd(at);
        ++at;
    }
}

}  // namespace

std::vector<FoundWebAddress> findWebAddresses(const QString& text) {
    std::vector<FoundWebAddress> found;
    for (qsizetype start = 0; start < text.size();) {
        if (text[start].isSpace()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace()) ++end;
        if (end - start <= kLongestWordSearchedForWebAddresses)
            findInWord(QStringView(text).sliced(start, end - start), start, found);
        start = end;
    }
    return found;
}

}  // namespace pn
