#include "PultaroApp/foundation/strings/HtmlPlainText.h"

#include <QStringList>

#include "PultaroApp/foundation/strings/HtmlCharacterReferences.h"

namespace pn {

namespace {

// Longer than any name HTML gives a character.
constexpr qsizetype kLongestReferenceName = 32;

bool isHtmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiAlnum(QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9'); }
bool isHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool isOneOf(QStringView name, std::initializer_list<const char*> names) {
    for (const char* each : names) {
        if (name.compare(QLatin1String(each), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// Elements whose content is no text of the page: it goes with them.
bool dropsContent(QStringView name) {
    return isOneOf(name, {"script", "style", "title", "template", "iframe", "noembed", "noframes", "object"});
}

// Elements that stand on lines of their own.
bool isBlock(QStringView name) {
    return isOneOf(name, {"address", "article", "aside", "blockquote", "br", "caption", "dd", "div", "dl", "dt",
                          "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
                          "header", "hr", "li", "main", "nav", "ol", "p", "pre", "section", "table", "tr", "ul"});
}

// Cells of a row stand apart.
bool isCell(QStringView name) { return isOneOf(name, {"td", "th"}); }

void appendCharacter(QString& out, char32_t character) {
    if (character == 0xA0 || (character < 0x80 && isHtmlSpace(QChar(char16_t(character))))) {
        out += u' ';
    } else {
        out += QString::fromUcs4(&character, 1);
    }
}

// Reads the reference at `at` (an "&") into `out`; answers where the text
// goes on. A "&" that starts no reference HTML knows is text.
qsizetype appendReference(QStringView html, qsizetype at, QString& out) {
    const qsizetype n = html.size();
    qsizetype i = at + 1;
    if (i < n && html[i] == u'#') {
        ++i;
        const bool hex = i < n && (html[i] == u'x' || html[i] == u'X');
        if (hex) ++i;
        const qsizetype digits = i;
        while (i < n && (hex ? isHexDigit(html[i]) : html[i].isDigit() && html[i].unicode() < 0x80)) ++i;
        if (i == digits) {
            out += u'&';
            return at + 1;
        }
        appendCharacter(out, numericHtmlCharacter(html.mid(digits, i - digits), hex));
        return i < n && html[i] == u';' ? i + 1 : i;
    }
    while (i < n && i - at <= kLongestReferenceName && isAsciiAlnum(html[i])) ++i;
    if (i < n && html[i] == u';') {
        if (const std::optional<char32_t> named = namedHtmlCharacter(html.mid(at + 1, i - at - 1))) {
            appendCharacter(out, *named);
            return i + 1;
        }
    }
    out += u'&';
    return at + 1;
}

// Where a tag's attributes end: past its ">", or the end of the text. A
// quoted value may hold ">".
qsizetype afterAttributes(QStringView html, qsizetype i) {
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html[i];
        if (c == u'>') return i + 1;
        ++i;
        if (c != u'=') continue;
        while (i < n && isHtmlSpace(html[i])) ++i;
        if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
            const qsizetype close = html.indexOf(html[i], i + 1);
            if (close < 0) return n;
            i = close + 1;
        }
    }
    return n;
}

// Where the end tag of `name` starts at or after `from`; the end of the text
// when there is none.
qsizetype endTagOf(QStringView html, QStringView name, qsizetype from) {
    for (qsizetype at = html.indexOf(u"</", from); at >= 0; at = html.indexOf(u"</", at + 2)) {
        const qsizetype after = at + 2 + name.size();
        if (after > html.size()) break;
        if (html.mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (after == html.size() || isHtmlSpace(html[after]) || html[after] == u'/' || html[after] == u'>') return at;
    }
    return html.size();
}

// Where the markup at `at` (a "<") ends, with what it leaves in `out`: a
// comment or a declaration nothing, a tag a line break or a blank by its
// kind. A "<" that starts no markup is text.
qsizetype skipMarkup(QStringView html, qsizetype at, QString& out) {
    const qsizetype n = html.size();
    if (html.mid(at).startsWith(u"<!--")) {
        // "<!-->" and "<!--->" are empty comments.
        for (const char16_t* empty : {u"<!-->", u"<!--->"}) {
            if (html.mid(at).startsWith(empty)) return at + QStringView(empty).size();
        }
        const qsizetype end = html.indexOf(u"-->", at + 4);
        return end < 0 ? n : end + 3;
    }
    const bool closing = at + 1 < n && html[at + 1] == u'/';
    const qsizetype nameStart = at + (closing ? 2 : 1);
    if (nameStart < n && (html[nameStart] == u'!' || html[nameStart] == u'?') && !closing) {
        const qsizetype end = html.indexOf(u'>', nameStart);
        return end < 0 ? n : end + 1;
    }
    if (nameStart >= n || !isAsciiLetter(html[nameStart])) {
        if (!closing) {
            out += u'<';
            return at + 1;
        }
        // "</>" is dropped, "</ x>" read as a comment.
        const qsizetype end = html.indexOf(u'>', nameStart);
        return end < 0 ? n : end + 1;
    }
    qsizetype nameEnd = nameStart;
    while (nameEnd < n && !isHtmlSpace(html[nameEnd]) && html[nameEnd] != u'/' && html[nameEnd] != u'>') ++nameEnd;
    const QStringView name = html.mid(nameStart, nameEnd - nameStart);
    const qsizetype after = afterAttributes(html, nameEnd);
    if (isBlock(name)) out += u'\n';
    else if (isCell(name)) out += u' ';
    if (!closing && dropsContent(name)) return endTagOf(html, name, after);
    return after;
}

}  // namespace

QString htmlToPlainText(QStringView html) {
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'&') {
            i = appendReference(html, i, out);
        } else if (c == u'<') {
            i = skipMarkup(html, i, out);
        } else {
            out += isHtmlSpace(c) ? QChar(u' ') : c;
            ++i;
        }
    }
    QStringList lines;
    for (const QString& line : out.split(u'\n')) {
        if (QString simple = line.simplified(); !simple.isEmpty()) lines << simple;
    }
    return lines.join(u'\n');
}

QString htmlToPlainLine(QStringView html) { return htmlToPlainText(html).replace(u'\n', u' '); }

}  // namespace pn
