#pragma once
// The maker of the preferences panes. The interface builds the panes with the
// controllers they show; the regional manager decides which panes, in which
// order, and how they are set up.

#include <QString>
#include <memory>

#include "PultaroApp/preferences/contracts/PreferencesWindow.h"

class PreferencePaneFactory {
  public:
    virtual ~PreferencePaneFactory() = default;
    virtual std::shared_ptr<PreferencePane> generalPane() = 0;
    virtual std::shared_ptr<PreferencePane> dockPane() = 0;
    virtual std::shared_ptr<PreferencePane> devicesPane(const QString& subzone) = 0;
    virtual std::shared_ptr<PreferencePane> networkProfilesPane() = 0;
    virtual std::shared_ptr<ServicesPreferencePane> servicesPane() = 0;
    virtual std::shared_ptr<PreferencePane> alertsPane() = 0;
};
