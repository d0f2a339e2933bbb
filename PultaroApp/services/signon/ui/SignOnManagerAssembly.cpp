/*
 * Wires the sign-on manager to its secret store and, with a display, to its panel. The store comes
 * first because the manager is built on a reference to it; the panel comes last because its help
 * button calls the manager. Destruction runs the other way round.
 */
#include "PultaroApp/services/signon/ui/SignOnManagerAssembly.h"

#include <cstdlib>

#include "PultaroApp/services/signon/ui/PNAskPasswordPanel.h"
#include "logcore/LCLogMacros.h"
#include "platform/plugins/PluginLibrary.h"
#include "platform/secrets/SecretStoreChoice.h"
#include "platform/secrets/SecretStoreOnFirstUse.h"

namespace pn::signon {

SignOnManagerAssembly::SignOnManagerAssembly(Services services) {
    // The folder is copied into the closure, which runs after the constructor's argument has gone.
    secrets_ = std::make_unique<platform::SecretStoreOnFirstUse>([folder = services.applicationSupportFolder] {
        platform::ChosenSecretStore chosen = platform::chooseSecretStore(folder, platform::pluginsFolder());
        LC_LOG_INFO("(SEC) Portal passwords are kept in %s", qUtf8Printable(chosen.description));
        // A member of a local is not moved implicitly, so the move is spelled out.
        return std::move(chosen.store);
    });
    // With XDG_RUNTIME_DIR unset, getenv() gives null and fromLocal8Bit() turns that into a null
    // string.
    manager_ = std::make_unique<PNSecurityManager>(PNSecurityManager::Services{
        services.defaults, *secrets_, services.workspace, services.scheduler, services.resources,
        QString::fromLocal8Bit(std::getenv("XDG_RUNTIME_DIR")), services.localize, services.reportFailure});
    if (services.hasDisplay) {
        panel_ = std::make_unique<PNAskPasswordPanel>(services.localize, [this] { manager_->showHelp(); });
        manager_->setAsker(panel_.get());
    }
}

// Defined here, where the panel's type is complete, as unique_ptr needs to delete it.
SignOnManagerAssembly::~SignOnManagerAssembly() = default;

}  // namespace pn::signon
