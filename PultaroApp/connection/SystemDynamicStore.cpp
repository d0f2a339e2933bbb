/*
 * Opens the rtnetlink store and lets Qt's event loop drive it: when the store's descriptor becomes
 * readable, its pending messages are processed. open() can give null, so its callers must check.
 */
#include "PultaroApp/connection/SystemDynamicStore.h"

#include "logcore/LCLogMacros.h"

std::shared_ptr<platform::DynamicStore> SystemDynamicStore::open() {
    std::string why;
    std::unique_ptr<platform::RtnetlinkDynamicStore> store = platform::RtnetlinkDynamicStore::open(why);
    if (!store) {
        LC_LOG_ERROR("The network's state can't be followed: %s", why.c_str());
        return nullptr;
    }
    return std::make_shared<SystemDynamicStore>(std::move(store));
}

// store_ is declared before notifier_, so the descriptor exists when the notifier is built, and
// the notifier is destroyed before the store.
SystemDynamicStore::SystemDynamicStore(std::unique_ptr<platform::RtnetlinkDynamicStore> store)
    : store_(std::move(store)), notifier_(store_->descriptor(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_,
                     [this] { store_->processPendingMessages(); });
}
