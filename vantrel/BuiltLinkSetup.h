#pragma once
// The link setup compiled into a copy of the tool and its link hooks: the
// system root, the resolver, whether links take a default route and the lock
// patience, all fixed at build time (nothing comes from the environment of
// whoever runs them).

#include <chrono>

#include "vantrel/LinkSetup.h"

#ifndef PN_VANTREL_SYSTEM_ROOT
#error "PN_VANTREL_SYSTEM_ROOT must name the system root compiled into the tool"
#endif
#ifndef PN_VANTREL_LOCK_PATIENCE_MS
#error "PN_VANTREL_LOCK_PATIENCE_MS must give the wait for the store's and the PPP daemons' locks in milliseconds"
#endif
#ifndef PN_VANTREL_SYSTEM_BUS
#error "PN_VANTREL_SYSTEM_BUS must give the system bus's address"
#endif
#ifndef PN_VANTREL_RESOLV_CONF
#error "PN_VANTREL_RESOLV_CONF must name the machine's resolver file"
#endif
#ifndef PN_VANTREL_RESOLVCONF
#error "PN_VANTREL_RESOLVCONF must name the resolvconf program (used where it is installed)"
#endif
#ifndef PN_VANTREL_DEFAULT_ROUTE
#error "PN_VANTREL_DEFAULT_ROUTE must say whether a dial-up link takes a default route (1) or not (0)"
#endif

namespace vantrel {

inline LinkSetupConfig builtLinkSetup() {
    LinkSetupConfig config;
    config.root = PN_VANTREL_SYSTEM_ROOT;
    config.lockPatience = std::chrono::milliseconds(PN_VANTREL_LOCK_PATIENCE_MS);
    config.resolver.systemBus = PN_VANTREL_SYSTEM_BUS;
    config.resolver.resolvConf = PN_VANTREL_RESOLV_CONF;
    config.resolver.resolvconf = PN_VANTREL_RESOLVCONF;
    config.defaultRoute = PN_VANTREL_DEFAULT_ROUTE != 0;
    return config;
}

}  // namespace vantrel
