#pragma once
// The application's one web sign-on manager with what it needs: the secret
// store (the desktop's secret service, else the 0600 file in the
// application-support folder, chosen when a secret is first asked for) and,
// where there is a display, the ask-password panel.

#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/services/signon/PNSecurityManager.h"

class PNAskPasswordPanel;

namespace platform {
class Defaults;
class Workspace;
}  // namespace platform

namespace pn::signon {

class SignOnManagerAssembly {
  public:
    struct Services {
        platform::Defaults& defaults;
        platform::Workspace& workspace;
        platform::Scheduler& scheduler;
        QString resources;
        QString applicationSupportFolder;
        std::function<QString(const QString& key)> localize;
        std::function<void(const QString& message)> reportFailure;
        // False: nothing can be asked, a sign-on that needs the password does not happen.
        bool hasDisplay = true;
    };

    explicit SignOnManagerAssembly(Services services);
    ~SignOnManagerAssembly();

    PNSecurityManager& manager() { return *manager_; }

  private:
    std::unique_ptr<platform::SecretStore> secrets_;
    std::unique_ptr<PNSecurityManager> manager_;
    std::unique_ptr<PNAskPasswordPanel> panel_;
};

}  // namespace pn::signon
