/*
 * Ties a dock button to a menu that the dock itself shows: construction only fixes the button's
 * image, and a press is passed on to the dock, so which products the menu lists is not decided
 * here.
 */
#include "PultaroApp/services/guardis/KVGuardisGlobalService.h"

#include "PultaroApp/shell/contracts/DockWindow.h"
#include "logcore/LCLogMacros.h"

KVGuardisGlobalService::KVGuardisGlobalService(ServiceContext context, DockWindow* dock, const QString& uid,
                                               bool installedByDefault,
                                               pn::services::SettingsViewOnce::Maker makePlainView)
    : KVServiceBase(std::move(context), uid, installedByDefault),
      dock_(dock),
      plainView_(std::move(makePlainView)) {
    setImage(ImageRef{QStringLiteral("guardis")});
}

void KVGuardisGlobalService::run() {
    if (!dock_) {
        LC_LOG_WARN("The security suite's menu has no dock to show on");
        return;
    }
    dock_->showGuardisMenu();
}
