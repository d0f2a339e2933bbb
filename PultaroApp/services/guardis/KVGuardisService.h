#pragma once
// One entry of the security suite's menu: the vendor's backup or security
// product. Its uid is the product's name key; its name, decided once at
// creation, is the plain name when the product is installed, else the
// download name. A press decides anew from the product's file:
// - security installed: its installed file is started through the
//   workspace; when it does not start, that is logged and told to the user;
// - backup installed: nothing (it runs on its own);
// - missing: a launch request for the download page is posted with the
//   default connection, for the delegate to connect and open it.
//
// Main thread only.

#include <optional>

#include "PultaroApp/services/KVServiceBase.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/guardis/GuardisProducts.h"
#include "PultaroApp/services/launchers/SettingsViewOnce.h"

class KVGuardisService final : public KVServiceBase {
  public:
    // `nameKey`: the product's name key; `url`: the download page. The file
    // test is the file system's when unset.
    KVGuardisService(ServiceContext context, LaunchRequestContext& requests, const QString& nameKey,
                     std::optional<QString> url, pn::services::FileTest fileExists = {},
                     pn::services::SettingsViewOnce::Maker makePlainView = {});

    // Whether the product of this entry is installed now.
    bool existService() const;
    std::optional<QString> urlString() const { return url_; }

    // KVDockable
    void run() override;
    // KVService: the plain view that says there is nothing to set.
    QObject* preferencesController() override { return plainView_.view(); }

  private:
    pn::services::Localizer localizer() const;

    LaunchRequestContext& requests_;
    std::optional<QString> url_;
    pn::services::FileTest fileExists_;
    pn::services::SettingsViewOnce plainView_;
};
