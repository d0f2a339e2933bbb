/*
 * Rewrites one item's map in place so that description, link and title are all present afterwards,
 * and the title is not empty. The description is trimmed first, because both the link and the
 * title may be taken from it.
 */
#include "PultaroApp/services/news/RSSItemNormalizer.h"

#include "PultaroApp/foundation/strings/TextCleanup.h"
#include "PultaroApp/foundation/strings/HtmlPlainText.h"

namespace pn::news {

namespace {

const QString kTitle = QStringLiteral("title");
const QString kLink = QStringLiteral("link");
const QString kDescription = QStringLiteral("description");
const QString kUntitled = QStringLiteral("Untitled");
const QString kEllipsis = QStringLiteral("...");
constexpr int kWordsOfTitleFromDescription = 5;
constexpr int kWordsOfShortenedTitle = 7;
constexpr qsizetype kLongestTitleWithoutDescription = 50;

QString cleaned(const QString& text) { return htmlToPlainLine(text); }

// The text after the first `open` up to the next `close`; empty when either
// is missing.
QString between(const QString& text, const QString& open, const QString& close) {
    const qsizetype start = text.indexOf(open);
    if (start < 0) return {};
    const qsizetype from = start + open.size();
    const qsizetype end = text.indexOf(close, from);
    return end < 0 ? QString() : text.mid(from, end - from);
}

}  // namespace

void normalizeRSSItem(RSSFields& item) {
    const QString description = trimWhiteSpace(item.value(kDescription));
    item.insert(kDescription, description);
    const bool hasDescription = !description.isEmpty();

    // Only the first double-quoted href of the description is tried; without one the link becomes
    // empty text.
    QString link = item.value(kLink);
    if (stringIsEmpty(link) && hasDescription) link = between(description, QStringLiteral("href=\""), QStringLiteral("\""));
    item.insert(kLink, trimWhiteSpace(link));

    QString title = item.contains(kTitle) ? cleaned(item.value(kTitle)) : QString();
    if (title.isEmpty()) {
        // Two tries: the text between the first ">" and the next "<", so a description opening
        // with a link named Sale gives "Sale"; failing that, the description as plain text, cut
        // after five words.
        if (hasDescription) {
            title = cleaned(between(description, QStringLiteral(">"), QStringLiteral("<")));
            if (title.isEmpty())
                title = trimWhiteSpace(ellipsizeAfterNWords(cleaned(description), kWordsOfTitleFromDescription)) + kEllipsis;
        }
        title = cleaned(title);
        if (title.isEmpty()) title = kUntitled;
    }
    // A title of 50 characters stays as it is. One of 51 without a description becomes the
    // description in full, and the listed title is cut after seven words.
    if (!hasDescription && title.size() > kLongestTitleWithoutDescription) {
        item.insert(kDescription, title);
        title = cleaned(ellipsizeAfterNWords(title, kWordsOfShortenedTitle)) + kEllipsis;
    }
    item.insert(kTitle, title);
}

}  // namespace pn::news
