#pragma once
// Reading a hotspot-list file: the operator's hotspots of one country,
// grouped in states and cities, shipped with the application or downloaded
// as an update. Pure: bytes in, hotspots out.
//
// The file is read as a bounded XML document (size, number of tags, nesting
// depth, every text, its declared encoding) that holds a bounded number of
// hotspots, each text of a hotspot joined within the text bound. Anything
// that does not parse is refused: there is no repair pass.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

namespace pn::hotspots {

inline constexpr qint64 kMaximumListFileSize = 32 * 1024 * 1024;
inline constexpr int kMaximumListDepth = 64;
inline constexpr int kMaximumListHotspots = 200000;
// Tags ('<') the file may hold, counted before it is parsed so that a file of
// empty elements never becomes millions of nodes: twenty per hotspot, where a
// hotspot with every child takes twelve.
inline constexpr qsizetype kMaximumListTags = 20 * qsizetype(kMaximumListHotspots);
// The elements left out that are named one by one; the rest are only counted.
inline constexpr int kMaximumNamedSkips = 20;

struct ListedHotspot {
    QString name;
    std::optional<QString> address;   // the last `address` child; none without one
    std::optional<QString> provider;  // the last `provider` child; none without one
    QString zipcode;                  // the first `zipcode` child; empty without one
    QString type;                     // the first `type` child; empty without one
};

// One city element of the file that holds hotspots: two elements of the same
// name, in two states or in one, stay two cities.
struct ListedCity {
    QString name;
    std::vector<ListedHotspot> hotspots;
};

// One state element that holds hotspots, its cities in the order their first
// hotspot comes in the file.
struct ListedState {
    QString name;
    std::vector<ListedCity> cities;
};

struct HotspotList {
    QString date;                     // the root's `date`, as written; empty without one
    std::optional<QString> shownDate; // "dateHotSpots": the date as "dd/mm/yyyy"; none without a date
    std::vector<ListedState> states;
    QStringList skipped;              // the first elements left out, one line each, for the log
    int skippedCount = 0;             // all the elements left out

    int hotspotCount() const;
};

struct HotspotListRead {
    enum class Outcome {
        Read,          // `list` holds the hotspots
        Unreadable,    // not a hotspot list we take; `problem` says why
        WrongCountry,  // not exactly one `country` for the subzone
    };
    Outcome outcome = Outcome::Unreadable;
    QString problem;
    HotspotList list;
};

// Whether exactly one `country` element anywhere in the document has `code`
// equal to the subzone in lower case, or else exactly one in upper case.
// Once `stop` reads true (set from another thread) the walks end and the
// answer is Unreadable.
HotspotListRead parseHotspotList(const QByteArray& bytes, const QString& subzone,
                                 const std::atomic<bool>* stop = nullptr);
// Reads the file (bounded) and parses it; a file that cannot be read is
// Unreadable.
HotspotListRead readHotspotList(const QString& path, const QString& subzone,
                                const std::atomic<bool>* stop = nullptr);

// Whether a load's stop flag (none: never) has been set, from any thread.
inline bool stopRequested(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// The list's `date` as "dateHotSpots" shows it: "2011-3-7" becomes
// "07/03/2011"; a text without exactly three "-"-parts stays as it is.
QString shownHotspotListDate(const QString& date);

}  // namespace pn::hotspots
