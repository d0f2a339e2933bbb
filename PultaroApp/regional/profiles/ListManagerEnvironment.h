#pragma once
// What the managers of the operator's and the user's lists (profiles,
// favourites) are built with, and what they do alike with it: their texts and
// the store of the user's entries.

#include <QObject>
#include <QString>
#include <functional>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/regional/profiles/KVProfileManagerAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

struct ListManagerEnvironment {
    using Localizer = std::function<QString(const QString& key)>;

    const KVRegionalQueries& regional;
    KVCoreDataManager& coreData;
    platform::Defaults& defaults;
    platform::NotificationCenter& notifications;
    // Answers the questions of an import and presents the errors.
    KVProfileManagerAlerts& alerts;
    Localizer localize;  // the zone's text for a key; unset: the strings tables

    // The user's text for a strings-table key.
    QString text(const QString& key) const;
    // Adds the store of the user's entries (`configuration`, built by `model`)
    // each time the core data stack is configured, for as long as `manager`
    // observes the notifications.
    void addStoreWhenConfigured(QObject* manager, const QString& configuration, objectstore::StoreModel model) const;
};
