#pragma once
// What the application delegate asks of the dock window's connection side
// (connect button, status display, speed figures).

#include <QString>

class DockConnectionRoad {
  public:
    virtual ~DockConnectionRoad() = default;
    virtual void showDockWindow() = 0;
    virtual void setConnectButtonEnabled(bool enabled) = 0;
    virtual void setConnectButtonToolTip(const QString& text) = 0;
    // The dock's own connect road with the default profile.
    virtual void connectOrDisconnect() = 0;
    virtual void directConnectionToProfile(const QString& name) = 0;
    virtual void setProfileShowName(const QString& name) = 0;
    virtual void updateConnectionAwareWidgets() = 0;
    virtual void clearTimerSpeed() = 0;
    // The radio is off and nothing is connected: point the user to the settings.
    virtual void fillGotoSettings() = 0;
    virtual void profilesChanged() = 0;
};
