#pragma once
// A regional manager wired to recording fakes of everything it drives.

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "PultaroApp/regional/KVRegionalMananager.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeApplication.h"
#include "fakes/FakeDockWindow.h"
#include "fakes/FakeLaunchManagers.h"
#include "fakes/FakePreferences.h"
#include "fakes/FakeServices.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

class RegionalHarness {
  public:
    RegionalHarness();

    // A manager for a fixture document "regional-info-<zone>-<subzone>.xml".
    KVRegionalMananager& make(const QString& zone, const QString& subZone);
    // A manager of the latam zone whose installation names `countryCode`,
    // over the shipped documents.
    KVRegionalMananager& makeLatam(const QString& countryCode);
    // A manager over a document given as text, in zone "dax" and `subZone`.
    KVRegionalMananager& makeWithDocument(const QByteArray& xml, const QString& subZone = "es",
                                          const QString& zone = "dax");
    KVRegionalMananager& makeWithSettings(const pn::RegionalSettings& settings);

    CallRecorder recorder;
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    FakeProfileLoading profiles{recorder};
    FakeFavouriteLoading favourites{recorder};
    FakeHotspotLoading hotspots{recorder};
    FakeServiceRegistry services{recorder};
    FakeServiceFactory factory{recorder};
    FakePreferencesWindow preferences{recorder};
    FakePreferencePaneFactory panes{recorder};
    FakeDockWindow dock{recorder};
    FakeApplicationModel app{recorder};
    FakeNetworkController network;
    FakeWwanDevice device;
    FakeUserAlerts alerts{recorder};
    QTemporaryDir dir;
    std::unique_ptr<KVRegionalMananager> manager;
};
