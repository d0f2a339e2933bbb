#pragma once
// What fills the preferences window: the panes of this build (the General,
// Services and alerts panes; Dock, Devices and Connections are not part of
// it yet, so their makers answer nothing) and the application model through
// which the regional manager reaches the window.

#include <functional>
#include <memory>

#include "PultaroApp/preferences/PreferencePaneFactory.h"
#include "PultaroApp/shell/contracts/ApplicationModel.h"

class ShellPreferencePanes final : public PreferencePaneFactory {
  public:
    using Maker = std::function<std::shared_ptr<PreferencePane>()>;
    using ServicesMaker = std::function<std::shared_ptr<ServicesPreferencePane>()>;
    ShellPreferencePanes(Maker general, Maker alerts, ServicesMaker services)
        : makeGeneral_(std::move(general)), makeAlerts_(std::move(alerts)), makeServices_(std::move(services)) {}

    // Each made once; the window keeps them.
    std::shared_ptr<PreferencePane> generalPane() override {
        if (!general_ && makeGeneral_) general_ = makeGeneral_();
        return general_;
    }
    std::shared_ptr<PreferencePane> dockPane() override { return nullptr; }
    std::shared_ptr<PreferencePane> devicesPane(const QString&) override { return nullptr; }
    std::shared_ptr<PreferencePane> networkProfilesPane() override { return nullptr; }
    std::shared_ptr<ServicesPreferencePane> servicesPane() override {
        if (!services_ && makeServices_) services_ = makeServices_();
        return services_;
    }
    std::shared_ptr<PreferencePane> alertsPane() override {
        if (!alerts_ && makeAlerts_) alerts_ = makeAlerts_();
        return alerts_;
    }

  private:
    Maker makeGeneral_;
    Maker makeAlerts_;
    ServicesMaker makeServices_;
    std::shared_ptr<PreferencePane> general_;
    std::shared_ptr<PreferencePane> alerts_;
    std::shared_ptr<ServicesPreferencePane> services_;
};

class ShellApplicationModel final : public ApplicationModel {
  public:
    explicit ShellApplicationModel(PreferencesWindow* preferences) : preferences_(preferences) {}
    AddressBookControlling* addressbookController() override { return nullptr; }
    PrepayESControlling* prepayESController() override { return nullptr; }
    PreferencesWindow* preferencesController() override { return preferences_; }

  private:
    PreferencesWindow* preferences_;
};
