/*
 * Runs one load from start to end: count the stored hotspots if they may be kept, read the list,
 * then hand it to the store. Each step that fails returns at once with its outcome, so the one
 * call that replaces the store is reached only with a list that was read completely.
 */
#include "PultaroApp/services/hotspots/HotspotLoad.h"

#include "PultaroApp/services/hotspots/HotspotListParser.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsStore.h"
#include "logcore/LCLogMacros.h"

namespace pn::hotspots {

HotspotLoadResult runHotspotLoad(const HotspotLoadRequest& request) {
    using Outcome = HotspotLoadResult::Outcome;
    HotspotLoadResult result;
    if (request.keepStoredHotspots) {
        // A damaged store counts as empty: the list rebuilds it.
        QString why;
        result.hotspots = pn::hotspotstore::storedHotspotCount(request.storePath, &why);
        if (!why.isEmpty()) LC_LOG_WARN("The hotspot store is not read: %s", qUtf8Printable(why));
        // A store with no hotspots goes on to the list, even when the request asks to keep what is
        // stored.
        if (result.hotspots > 0) {
            result.outcome = Outcome::KeptStored;
            return result;
        }
    }
    if (!request.listPath) {
        result.outcome = Outcome::NoList;
        return result;
    }
    // The request keeps the flag alive for the whole call; a null pointer means the load cannot be
    // stopped.
    const std::atomic<bool>* stop = request.stop.get();
    LC_LOG_INFO("FilePath es: %s", qUtf8Printable(*request.listPath));
    HotspotListRead read = readHotspotList(*request.listPath, request.subzone, stop);
    // This has to come before the outcome is looked at: a stopped read comes back as Unreadable
    // and would pass for a bad list.
    if (stopRequested(stop)) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    for (const QString& skipped : read.list.skipped) LC_LOG_WARN("Hotspot list: left out %s", qUtf8Printable(skipped));
    // With 25 elements left out, 20 have been named above and this line gives the total.
    if (read.list.skippedCount > read.list.skipped.size())
        LC_LOG_WARN("Hotspot list: %d elements left out in all", read.list.skippedCount);
    if (read.outcome != HotspotListRead::Outcome::Read) {
        result.outcome = read.outcome == HotspotListRead::Outcome::WrongCountry ? Outcome::WrongCountry
                                                                                 : Outcome::Unreadable;
        result.problem = read.problem;
        return result;
    }
    QString why;
    if (!pn::hotspotstore::replaceStoreWithList(request.storePath, read.list, &why, stop)) {
        // A false answer alone does not tell a stop from a failed write, so the flag decides which
        // one is reported.
        result.outcome = stopRequested(stop) ? Outcome::Stopped : Outcome::StoreFailed;
        result.problem = why;
        return result;
    }
    result.outcome = Outcome::Replaced;
    result.shownDate = read.list.shownDate;
    result.hotspots = read.list.hotspotCount();
    if (request.replaced) request.replaced(result.shownDate);
    return result;
}

}  // namespace pn::hotspots
