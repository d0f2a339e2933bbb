#pragma once
// What the regional manager needs of the preferences window and its panes.

#include <QString>
#include <memory>

class PreferencePane {
  public:
    virtual ~PreferencePane() = default;
};

class ServicesPreferencePane : public PreferencePane {
  public:
    virtual void setShowUserDetail(bool show) = 0;
};

// Identifiers of the panes that other windows select.
inline const QString kPNAlerts = QStringLiteral("PNAlerts");
inline const QString kPNPrefMain = QStringLiteral("PNPrefMain");
inline const QString kDevicePreferencesPanelId = QStringLiteral("preferences.device");
inline const QString kDockPreferencesPanelId = QStringLiteral("preferences.dock");
inline const QString kPreferencesProfilesId = QStringLiteral("PNProfiles");
inline const QString kServicesPreferencesPanelId = QStringLiteral("preferences.services");

class PreferencesWindow {
  public:
    virtual ~PreferencesWindow() = default;
    // The window keeps the panes it is given.
    virtual void addPanelController(std::shared_ptr<PreferencePane> pane) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void selectTab(int index, bool bringToFront) = 0;
    // Selects the pane filed under an identifier ("PNAlerts", "PNPrefMain",
    // "preferences.device"); an unknown one selects nothing.
    virtual void selectPreferencesWithIdentifier(const QString& id) = 0;
    virtual void centerWindow() = 0;
    virtual void showWindow() = 0;
    virtual void removeToolbarItemWithId(const QString& id) = 0;
    virtual void addToolbarItemWithId(const QString& id) = 0;
    // Whether the window has any pane to show.
    virtual bool hasPanes() const = 0;
};
