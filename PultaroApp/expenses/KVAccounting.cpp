/*
 * Builds the accounting objects in the order of their dependencies. The manager comes first
 * because the alerts, the feed and the texts take a reference to it, and the feed follows the
 * alerts because it takes those too.
 */
#include "PultaroApp/expenses/KVAccounting.h"

#include "PultaroApp/regional/KVRegionalQueries.h"

KVAccounting::KVAccounting(Services s) {
    manager_ = std::make_unique<KVExpensesManager>(KVExpensesManager::Services{
        s.notifications, s.defaults, s.scheduler, s.regional, s.coreDataManager, s.devices, s.presentError,
        s.installationPath});
    history_ = std::make_unique<PNHistoricController>(s.defaults, s.regional.subZone(), s.localize);
    // Ownership stays with history_; the manager gets a raw pointer and rebuilds the history
    // through it.
    manager_->setHistoricController(history_.get());
    alerts_ = std::make_unique<KVUsageAlerts>(KVUsageAlerts::Services{
        *manager_, s.notifications, s.defaults, s.scheduler.clock(), s.regional, s.devices, s.localize});
    feed_ = std::make_unique<KVExpensesSessionFeed>(
        KVExpensesSessionFeed::Services{*manager_, *alerts_, s.notifications, s.scheduler, s.devices});
    texts_ = std::make_unique<KVUsageTexts>(
        KVUsageTexts::Services{*manager_, s.regional, s.defaults, s.scheduler.clock(), s.devices, s.localize});
    // Without sources the pointer stays null, and statistics() answers null.
    if (s.statisticsSources != nullptr) {
        statistics_ = std::make_unique<PNStatisticsController>(PNStatisticsController::Services{
            s.notifications, s.defaults, s.scheduler, s.regional, *s.statisticsSources, s.applicationSupportFolder,
            s.versionID});
    }
}
