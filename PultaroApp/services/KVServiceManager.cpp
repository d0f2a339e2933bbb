/*
 * Holds the services in dock order. Insertions and removals end in sortServices(), which reads the
 * stored order afresh through sortDescriptor() and sorts by position in it. Nothing here watches
 * that default, so a changed order shows only after the next sort.
 */
#include "PultaroApp/services/KVServiceManager.h"

#include <algorithm>
#include <limits>

#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

// With the order "mail", "maps", comparing "maps" (1) with an unlisted uid (the maximum) gives -1,
// and two unlisted uids give 0. A uid listed twice counts at its first position.
int KVArraySortDecriptor::compare(const QString& a, const QString& b) const {
    const auto position = [this](const QString& uid) {
        const qsizetype index = order_.indexOf(uid);
        return index < 0 ? std::numeric_limits<qsizetype>::max() : index;
    };
    const qsizetype first = position(a);
    const qsizetype second = position(b);
    return first < second ? -1 : (first > second ? 1 : 0);
}

void KVServiceManager::addService(std::shared_ptr<KVService> service) {
    insertService(std::move(service), services_.size());
}

void KVServiceManager::insertService(std::shared_ptr<KVService> service, std::size_t index) {
    if (!service) return;
    // An index past the end is clamped to an append. Because the sort follows, the index decides
    // only among services whose positions compare equal, such as unlisted ones.
    services_.insert(services_.begin() + static_cast<std::ptrdiff_t>(std::min(index, services_.size())),
                     std::move(service));
    sortServices();
}

void KVServiceManager::removeService(std::size_t index) {
    if (index >= services_.size()) return;
    services_.erase(services_.begin() + static_cast<std::ptrdiff_t>(index));
    sortServices();
}

QMap<QString, std::shared_ptr<KVService>> KVServiceManager::servicesById() const {
    QMap<QString, std::shared_ptr<KVService>> byId;
    // insert() replaces an existing key, so of two services with the same uid the later one in the
    // list is returned.
    for (const auto& service : services_) byId.insert(service->uid(), service);
    return byId;
}

KVArraySortDecriptor KVServiceManager::sortDescriptor() const {
    QStringList order;
    // Without a stored array the order stays empty, all services compare equal and the stable sort
    // leaves the list as it is.
    if (const auto stored = defaults_.array("defaultdockOrder")) {
        // Entries that are not strings are skipped and take up no position.
        for (const plist::Value& value : *stored)
            if (const std::string* uid = value.asString()) order << QString::fromStdString(*uid);
    }
    LC_LOG_VERBOSE("Creating Sort order for %s", qUtf8Printable(order.join(QLatin1String(", "))));
    return KVArraySortDecriptor(order);
}

void KVServiceManager::sortServices() {
    // Stable, so the services missing from the order keep the order they came in.
    const KVArraySortDecriptor descriptor = sortDescriptor();
    // The comparison must stay strict: with <= equal services would each come before the other,
    // which std::stable_sort does not allow.
    std::stable_sort(services_.begin(), services_.end(), [&](const auto& a, const auto& b) {
        return descriptor.compare(a->uid(), b->uid()) < 0;
    });
}
