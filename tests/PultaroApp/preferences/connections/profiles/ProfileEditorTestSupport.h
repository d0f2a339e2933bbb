#pragma once
// A profile manager in a temporary folder holding user profiles made here,
// for the profile editor's suite and its uishot scenes.

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVProfilev2.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace profileeditortest {

class ProfileWorld {
  public:
    // Appends a user profile with these settings and answers it.
    KVProfilev2* add(const QString& name, const KVSubProfileFields& fields = {}) {
        auto profile = std::make_shared<KVUserDefinedProfilev2>(name);
        profile->subProfile()->setFields(fields);
        manager.insertObjectInProfilesAtIndex(profile, manager.countOfProfiles());
        return profile.get();
    }

    QTemporaryDir dir;
    FakeRegionalQueries regional{""};
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    RecordingAlerts alerts;
    KVCoreDataManager coreData{notifications, dir.path(), [this](const Error& e) { alerts.presentError(e); }};
    KVProfileManager manager{KVProfileManager::Environment{{regional, coreData, defaults, notifications, alerts, {}},
                                                           dir.path(),
                                                           dir.filePath(QStringLiteral("none.plist"))}};
};

}  // namespace profileeditortest
