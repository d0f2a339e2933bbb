#pragma once
// The launch-request bench with a loaded profile list: the operator's
// profiles Alfa, Beta and Casa in that order, "Beta" the default (first in
// the user's order), so that an index of 0 passing for the default's shows.

#include <QTemporaryDir>

#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "PultaroApp/services/contracts/RegionalServiceFactory.h"
#include "PultaroApp/services/launchers/LaunchRequestBench.h"

struct ProfileListBench : LaunchRequestBench {
    ProfileListBench() {
        plist::Array order;
        for (const char* name : {"Beta", "Alfa", "Casa"}) order.emplace_back(name);
        defaults.set("profilesOrder", std::move(order));
        profiles.loadProfiles();
    }

    CustomizableUrlLauncherSettings internetSettings() const {
        CustomizableUrlLauncherSettings made;
        made.id = QStringLiteral("internet");
        made.image = ImageRef{QStringLiteral("Internet")};
        made.description = QStringLiteral("Opens your start page");
        return made;
    }
    void removeProfile(const char* name) {
        profiles.removeProfile(profiles.profileFromName(QString::fromLatin1(name)));
    }

    QTemporaryDir dir;
    FakeRegionalQueries regional{connectionXml("Alfa") + connectionXml("Beta") + connectionXml("Casa")};
    RecordingAlerts alerts;
    KVCoreDataManager coreData{center, dir.path(), [this](const Error& e) { alerts.presentError(e); }};
    KVProfileManager profiles{KVProfileManager::Environment{
        {regional, coreData, defaults, center, alerts, {}}, dir.path(), dir.filePath("old.plist")}};
};
