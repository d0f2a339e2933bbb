#pragma once
// The security suite's dock button ("guardis"): a press pops up the dock's
// menu of the vendor's products at the button. It has no settings of its own.

#include "PultaroApp/services/KVServiceBase.h"
#include "PultaroApp/services/launchers/SettingsViewOnce.h"

class DockWindow;

inline const QString KVGuardisGlobalServiceID = QStringLiteral("guardis");

class KVGuardisGlobalService final : public KVServiceBase {
  public:
    // `dock` is not owned; without one a press does nothing.
    KVGuardisGlobalService(ServiceContext context, DockWindow* dock, const QString& uid,
                           bool installedByDefault, pn::services::SettingsViewOnce::Maker makePlainView = {});

    // KVDockable
    void run() override;
    // KVService: the plain view that says there is nothing to set.
    QObject* preferencesController() override { return plainView_.view(); }

  private:
    DockWindow* dock_;
    pn::services::SettingsViewOnce plainView_;
};
