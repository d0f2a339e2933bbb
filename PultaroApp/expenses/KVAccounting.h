#pragma once
// The whole accounting model in one piece, for the shell to construct once
// (after the shared store manager, before the launch builds the stores): the
// expenses manager, the monthly history, the usage alerts, the feed that
// follows the modem's data session, the usage texts and, given its sources,
// the statistics controller. Everything else is wired through notifications.

#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/KVExpensesSessionFeed.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"
#include "PultaroApp/expenses/KVUsageTexts.h"
#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/expenses/PNStatisticsController.h"

class KVAccounting {
  public:
    using Localize = std::function<QString(const QString& key)>;

    struct Services {
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        platform::Scheduler& scheduler;
        const KVRegionalQueries& regional;
        KVCoreDataManager& coreDataManager;
        KVExpensesDevices* devices = nullptr;
        // Without sources there are no usage statistics.
        PNStatisticsSources* statisticsSources = nullptr;
        std::function<void(const Error&)> presentError = {};
        QString installationPath = {};
        QString applicationSupportFolder = {};
        int versionID = -1;
        Localize localize = {};
    };

    explicit KVAccounting(Services services);

    KVExpensesManager& manager() { return *manager_; }
    PNHistoricController& history() { return *history_; }
    KVUsageAlerts& alerts() { return *alerts_; }
    KVExpensesSessionFeed& feed() { return *feed_; }
    KVUsageTexts& texts() { return *texts_; }
    PNStatisticsController* statistics() { return statistics_.get(); }

  private:
    std::unique_ptr<KVExpensesManager> manager_;
    std::unique_ptr<PNHistoricController> history_;
    std::unique_ptr<KVUsageAlerts> alerts_;
    std::unique_ptr<KVExpensesSessionFeed> feed_;
    std::unique_ptr<KVUsageTexts> texts_;
    std::unique_ptr<PNStatisticsController> statistics_;
};
