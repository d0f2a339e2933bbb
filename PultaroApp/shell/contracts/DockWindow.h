#pragma once
// What the regional manager needs of the dock window. Images are named here
// and drawn by the interface.

#include <QString>
#include <QStringList>
#include <memory>

#include "PultaroApp/shell/contracts/KVDockable.h"

class KVService;

class DockWindow {
  public:
    virtual ~DockWindow() = default;
    virtual void showWindow() = 0;
    virtual void setDefaultDockOrder(const QStringList& ids) = 0;
    // The dock keeps the items it is given.
    virtual void addDockable(std::shared_ptr<KVDockable> item) = 0;
    virtual void addDockableFirstPlace(std::shared_ptr<KVDockable> item) = 0;
    virtual bool existsDockableService(const QString& localizedName) const = 0;
    virtual void removeServiceOfDockable(const QString& uid) = 0;
    virtual void addGuardisService(std::shared_ptr<KVService> service) = 0;
    virtual void setShowHelpButtonInCaption(bool show) = 0;
    virtual void setShowSettingsButtonInCaption(bool show) = 0;
    // The dock shows the unread count ("badge") of the SMS service.
    virtual void observeBadgeOf(std::shared_ptr<KVService> service) = 0;
    virtual void showHelp() = 0;
    virtual void showServiceMenu() = 0;
    // The security suite's menu, at the launcher button being pressed.
    virtual void showGuardisMenu() = 0;
};
