#pragma once
// The Services pane of the preferences window: one tab per service of the
// service list that has a settings view (the service's own), in the list's
// order, each tab filed under the service's uid. The tabs are made when the
// pane's view is first built, after the launch has filled the list; a
// service asked for before that is selected once they exist.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

#include "PultaroApp/preferences/KVPreferencesViewController.h"
#include "PultaroApp/preferences/PreferencePaneRoles.h"
#include "PultaroApp/preferences/PreferencesWindow.h"

class KVDockable;
class QTabWidget;
class ServiceRegistry;

class KVServicesPreferencesPane final : public KVPreferencesViewController,
                                        public ServicesPreferencePane,
                                        public ServiceSelectingPane {
  public:
    // `title` is the toolbar label; `displayName` the name a service's tab shows.
    KVServicesPreferencesPane(const ServiceRegistry& services, QString title, QIcon image,
                              std::function<QString(const KVDockable&)> displayName);

    // The user-details tab is not part of this build: the choice is only kept.
    void setShowUserDetail(bool show) override { showUserDetail_ = show; }
    bool showUserDetail() const { return showUserDetail_; }

    void selectService(const QString& uid) override;
    // The uids of the tabs, and of the one on show ("" before the view is built).
    QStringList serviceTabIdentifiers() const;
    QString selectedServiceIdentifier() const;

  protected:
    QWidget* makeView() override;

  private:
    const ServiceRegistry& services_;
    std::function<QString(const KVDockable&)> displayName_;
    bool showUserDetail_ = false;
    QString pendingService_;
    QTabWidget* serviceDetailsTabs_ = nullptr;
};
