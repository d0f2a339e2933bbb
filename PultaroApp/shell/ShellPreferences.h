#pragma once
// What fills the preferences window: the panes of this build (only the
// alerts pane; General, Dock, Devices, Connections and Services are not part
// of it yet, so their makers answer nothing) and the application model
// through which the regional manager reaches the window.

#include <functional>
#include <memory>

#include "PultaroApp/preferences/PreferencePaneFactory.h"
#include "PultaroApp/shell/contracts/ApplicationModel.h"

class ShellPreferencePanes final : public PreferencePaneFactory {
  public:
    using Maker = std::function<std::shared_ptr<PreferencePane>()>;
    explicit ShellPreferencePanes(Maker alerts) : makeAlerts_(std::move(alerts)) {}

    std::shared_ptr<PreferencePane> generalPane() override { return nullptr; }
    std::shared_ptr<PreferencePane> dockPane() override { return nullptr; }
    std::shared_ptr<PreferencePane> devicesPane(const QString&) override { return nullptr; }
    std::shared_ptr<PreferencePane> networkProfilesPane() override { return nullptr; }
    std::shared_ptr<ServicesPreferencePane> servicesPane() override { return nullptr; }
    // Made once; the window keeps it.
    std::shared_ptr<PreferencePane> alertsPane() override {
        if (!alerts_ && makeAlerts_) alerts_ = makeAlerts_();
        return alerts_;
    }

  private:
    Maker makeAlerts_;
    std::shared_ptr<PreferencePane> alerts_;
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
