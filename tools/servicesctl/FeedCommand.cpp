/*
 * Puts a feed file through reading, parsing and judging, then prints the taken items. The
 * reference date is settled before the file is opened, so a bad date is a usage error whatever the
 * file holds. feedItems turns the parsed feed into items, and itemVerdicts decides on them against
 * that date.
 */
#include "FeedCommand.h"

#include <QDateTime>
#include <QFile>

#include "PultaroApp/services/news/FeedDate.h"
#include "PultaroApp/services/news/NewsEntries.h"
#include "PultaroApp/services/news/ProgramBuildDate.h"
#include "PultaroApp/services/news/RSSFeed.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace servicesctl {

namespace {

QString isoDate(const QDateTime& date) { return date.toUTC().toString(Qt::ISODate); }

// Here sinceGiven changes only the wording, naming where the reference date came from.
QString whyLeftOut(pn::news::ItemVerdict verdict, const QDateTime& reference, bool sinceGiven) {
    switch (verdict) {
        case pn::news::ItemVerdict::NotAfterReference:
            return QStringLiteral("dated at or before %1, %2")
                .arg(isoDate(reference), sinceGiven ? QStringLiteral("the newest item taken before")
                                                    : QStringLiteral("the program's build date"));
        case pn::news::ItemVerdict::AlreadyStored:
            return QStringLiteral("already seen");
        case pn::news::ItemVerdict::RepeatedLater:
            return QStringLiteral("already seen: a later item of the feed is the same item");
        // The caller handles taken items itself, so this case only leads to the empty text.
        case pn::news::ItemVerdict::Taken:
            break;
    }
    return {};
}

}  // namespace

int runFeedCommand(const QStringList& arguments) {
    if (arguments.isEmpty() || arguments.size() > 2) return kUsage;
    const QString& path = arguments.front();
    const bool sinceGiven = arguments.size() == 2;
    const std::optional<QDateTime> reference =
        sinceGiven ? pn::news::parseFeedDate(arguments.back()) : pn::news::programBuildDate();
    if (!reference || !reference->isValid()) {
        printError(QStringLiteral("servicesctl feed: \"%1\" is not a date").arg(arguments.back()));
        return kUsage;
    }
    constexpr auto kLimit = static_cast<std::size_t>(pn::news::kMaxFeedBytes);
    const atomicfile::RegularFileRead file = atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), kLimit);
    if (file.error != 0) {
        printError(QStringLiteral("%1: %2").arg(path, QString::fromStdString(atomicfile::readErrorText(file.error, kLimit))));
        return kRefused;
    }
    pn::news::FeedReadError error;
    const std::optional<pn::news::RSSFeed> feed =
        pn::news::readRSSFeed(QByteArray::fromStdString(file.text), false, &error);
    if (!feed) {
        printError(QStringLiteral("invalid news feed: %1").arg(error.reason));
        return kRefused;
    }
    QStringList notes;
    const std::vector<pn::news::FeedItem> items =
        pn::news::feedItems(*feed, QDateTime::currentDateTimeUtc(), &notes);
    // Notes go to the error output, which keeps the normal output to one line per taken item.
    for (const QString& note : notes) printError(note);
    const std::vector<pn::news::ItemVerdict> verdicts = pn::news::itemVerdicts(items, {}, *reference);
    // verdicts[i] belongs to items[i], so neither list may be sorted or filtered before this loop.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const pn::news::NewsEntry& entry = items[i].entry;
        if (verdicts[i] != pn::news::ItemVerdict::Taken) {
            // The title is cut to 80 characters in this message only. Passing all three texts in
            // one arg() call keeps a "%2" inside a title from being taken as a marker.
            printError(QStringLiteral("left out: \"%1\" (%2): %3")
                           .arg(entry.title.left(80), isoDate(entry.pubDate),
                                whyLeftOut(verdicts[i], *reference, sinceGiven)));
            continue;
        }
        printLine(isoDate(entry.pubDate) + u'\t' + entry.title + u'\t' + entry.link);
    }
    // A feed that was read counts as a success even when every item was left out.
    return kTaken;
}

}  // namespace servicesctl
