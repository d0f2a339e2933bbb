/*
 * Resolves texts through the zone's localizer when one is set, else through the strings tables,
 * and ties the store of the user's entries to the notification that the core data stack is about
 * to be configured.
 */
#include "PultaroApp/regional/profiles/ListManagerEnvironment.h"

#include "PultaroApp/regional/RegionalTexts.h"
#include "PultaroApp/regional/profiles/KVCoreDataManagerNotifications.h"

QString ListManagerEnvironment::text(const QString& key) const {
    return localize ? localize(key) : pn::regional::localizedString(key);
}

void ListManagerEnvironment::addStoreWhenConfigured(QObject* manager, const QString& configuration,
                                                    objectstore::StoreModel model) const {
    // The handler keeps a reference to coreData, which must outlive the observation, while
    // configuration and model are held by value because one registration serves repeated
    // notifications.
    notifications.addObserver(manager, KVCoreDataManangerWillConfigureNotification, {},
                              [&data = coreData, configuration, model = std::move(model)](const platform::Notification&) {
                                  data.addConfiguration(configuration, model, objectstore::StoreType::SQLite);
                              });
}
