#pragma once
// A fixed operator link of the regional document (a `service` element of
// class "url-launcher"): its id, caption and address. A press posts a launch
// request for the address with the default connection; the application
// delegate connects and opens it. It has no settings of its own.
//
// Main thread only.

#include <memory>

#include "PultaroApp/regional/XmlElementView.h"
#include "PultaroApp/services/KVServiceBase.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/launchers/SettingsViewOnce.h"

class KVUrlLauncherService final : public KVServiceBase {
  public:
    // uid: the element's "id"; name: its "caption" (else the strings table's);
    // address: its "url"; image "<id>-normal". Null without an id.
    static std::shared_ptr<KVUrlLauncherService> launcherFromXmlElement(
        ServiceContext context, LaunchRequestContext& requests, const XmlElementView& element,
        bool installedByDefault, pn::services::SettingsViewOnce::Maker makePlainView = {});

    KVUrlLauncherService(ServiceContext context, LaunchRequestContext& requests, const QString& uid,
                         QString urlString, bool installedByDefault,
                         pn::services::SettingsViewOnce::Maker makePlainView = {});

    QString urlString() const { return urlString_; }

    // KVDockable
    void run() override;
    // KVService: the plain view that says there is nothing to set.
    QObject* preferencesController() override { return plainView_.view(); }

  private:
    LaunchRequestContext& requests_;
    QString urlString_;
    pn::services::SettingsViewOnce plainView_;
};
