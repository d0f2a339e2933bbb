#include "FeedCommand.h"

#include <QDateTime>
#include <QFile>

#include "PultaroApp/services/news/NewsEntries.h"
#include "PultaroApp/services/news/RSSFeed.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace servicesctl {

int runFeedCommand(const QStringList& arguments) {
    if (arguments.size() != 1) return kUsage;
    const QString& path = arguments.front();
    constexpr auto kLimit = static_cast<std::size_t>(pn::news::kMaxFeedBytes);
    const atomicfile::RegularFileRead file = atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), kLimit);
    if (file.error != 0) {
        printError(QStringLiteral("%1: %2").arg(path, QString::fromStdString(atomicfile::readErrorText(file.error, kLimit))));
        return kRefused;
    }
    QString error;
    const std::optional<pn::news::RSSFeed> feed =
        pn::news::readRSSFeed(QByteArray::fromStdString(file.text), false, &error);
    if (!feed) {
        printError(QStringLiteral("invalid news feed: %1").arg(error));
        return kRefused;
    }
    QStringList notes;
    const std::vector<pn::news::FeedItem> items =
        pn::news::feedItems(*feed, QDateTime::currentDateTimeUtc(), &notes);
    for (const QString& note : notes) printError(note);
    for (const pn::news::FeedItem& item : items) {
        const pn::news::NewsEntry& entry = item.entry;
        printLine(entry.pubDate.toUTC().toString(Qt::ISODate) + u'\t' + entry.title + u'\t' + entry.link);
    }
    return kTaken;
}

}  // namespace servicesctl
