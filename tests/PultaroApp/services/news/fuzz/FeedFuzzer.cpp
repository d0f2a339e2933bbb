// Feeds arbitrary bytes to the news feed reader as the news window takes a
// feed: the bounded document, the channel and its items, what the window
// makes of each item (identity, plain texts, link, date), and the item
// clean-up. The same bytes as HTML go through the HTML-to-text step alone.

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "PultaroApp/foundation/strings/HtmlPlainText.h"
#include "PultaroApp/services/news/NewsEntries.h"
#include "PultaroApp/services/news/RSSFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    pn::htmlToPlainText(QString::fromUtf8(bytes));
    const QDateTime arrival(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    for (const bool normalize : {false, true}) {
        const std::optional<pn::news::RSSFeed> feed = pn::news::readRSSFeed(bytes, normalize);
        if (!feed) continue;
        QStringList notes;
        const std::vector<pn::news::FeedItem> items = pn::news::feedItems(*feed, arrival, &notes);
        pn::news::newestItemDate(items, arrival.addYears(-30));
        pn::news::mergeFeedItems(items, {}, arrival.addYears(-30));
    }
    return 0;
}
