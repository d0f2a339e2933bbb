#pragma once
// What the usage statistics read of the running application: the services
// the delegate reports, and the devices, the current WWAN profile and the
// data sessions of the network controller. Main thread only.

#include <functional>

#include "PultaroApp/expenses/PNStatisticsController.h"
#include "PultaroApp/shell/contracts/ShellService.h"

class KVNetworkController;

class ShellStatisticsSources final : public PNStatisticsSources {
  public:
    using ServiceQuery = std::function<ShellServicePtr()>;

    // `statisticsService` and `currentService` ask the delegate; unset, there is none.
    ShellStatisticsSources(const KVNetworkController& network, ServiceQuery statisticsService,
                           ServiceQuery currentService)
        : network_(network),
          statisticsService_(std::move(statisticsService)),
          currentService_(std::move(currentService)) {}

    Service statisticsService() const override;
    std::optional<QString> currentServiceId() const override;
    std::optional<QString> wwanApn() const override;
    QString currentSSIDAlias() const override;
    bool hasWwanDevice() const override;
    bool wwanIsPrepaid() const override;
    std::pair<std::int64_t, std::int64_t> sessionTraffic(bool wwan) const override;
    int osVersionId() const override;
    QString deviceName() const override;

  private:
    const KVNetworkController& network_;
    ServiceQuery statisticsService_;
    ServiceQuery currentService_;
};
