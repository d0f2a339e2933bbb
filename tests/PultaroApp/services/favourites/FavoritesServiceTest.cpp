// The favourites service and the launch rule: a web favourite becomes a
// launch request (over its own profile when it asks for one, the default
// profile when that one is gone, which it then keeps); a file favourite is
// opened at once, with no request.

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/favourites/FavouriteFixtures.h"
#include "PultaroApp/services/favourites/KVFavoritesService.h"
#include "PultaroApp/services/favourites/KVSystemFavourite.h"
#include "PultaroApp/services/favourites/KVUserDefinedFavourite.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

class FavouriteLaunchTest : public ::testing::Test {
  protected:
    FavouriteLaunchTest() : document(dir.filePath(QStringLiteral("tarifas.pdf"))) {
        writeText(document, "%PDF-1.4\n");
        notifications.addObserver(nullptr, kPNServiceClickedNotification, {},
                                  [this](const platform::Notification& note) {
                                      ++posted;
                                      const auto service =
                                          note.userInfo.value(QStringLiteral("service")).value<ShellServicePtr>();
                                      request = std::dynamic_pointer_cast<PNURLService>(service);
                                  });
    }

    std::unique_ptr<KVUserDefinedFavourite> favourite(int type, bool useConnection, const QString& connection) const {
        auto made = std::make_unique<KVUserDefinedFavourite>();
        made->setName(QStringLiteral("Banco"));
        KVSubFavourite* sub = made->addEmptySubFavourite();
        sub->setType(type);
        sub->setUrl(QStringLiteral("https://banco.example/entrar"));
        sub->setFile(document);
        sub->setUseConnection(useConnection);
        sub->setConnectionName(connection);
        return made;
    }

    pn::FavouriteLaunch launch(KVFavourite& favourite) {
        return pn::launchFavourite(favourite, profiles, {context, notifications, workspace});
    }

    QTemporaryDir dir;
    QString document;  // a real document: the launch checks what it opens
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    LaunchRequestContext context{defaults, notifications, workspace, nullptr, {}, {}};
    pn::FavouriteLaunchProfiles profiles{{"Internet", "Casa", "Oficina"}, "Internet"};
    int posted = 0;
    std::shared_ptr<PNURLService> request;
};

TEST_F(FavouriteLaunchTest, AWebFavouriteBecomesARequestOverItsConnection) {
    struct Case {
        const char* what;
        bool useConnection;
        QString connection;
        bool sendUserData;  // the user's own favourite never signs on, whatever it says
        bool expectedDefaultConnection;
        int expectedIndex;       // when not the default connection
        QString keptConnection;  // the favourite's connection name afterwards
    };
    const Case cases[] = {
        {"its own profile", true, "Oficina", false, false, 2, "Oficina"},
        {"a vanished profile gives way to the default one", true, "Borrado", true, false, 0, "Internet"},
        {"no profile named: the user chooses", true, "", false, false, -1, ""},
        {"no connection of its own", false, "Casa", true, true, 0, "Casa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request.reset();
        auto web = favourite(KVFavouriteTypeWeb, c.useConnection, c.connection);
        web->setSendUserData(c.sendUserData);
        EXPECT_EQ(launch(*web), pn::FavouriteLaunch::Requested);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->name(), "favourite");
        EXPECT_EQ(request->serviceIdentifier(), "favorites");
        EXPECT_EQ(request->url(), "https://banco.example/entrar");
        EXPECT_FALSE(request->useSecurityManager());
        EXPECT_EQ(request->useDefaultConnection(), c.expectedDefaultConnection);
        if (!c.expectedDefaultConnection) {
            EXPECT_EQ(request->selectedConnectionIndex(), c.expectedIndex);
        }
        EXPECT_EQ(web->subFavourite()->connectionName(), c.keptConnection);
    }
    EXPECT_TRUE(workspace.openedFiles().isEmpty());
    EXPECT_TRUE(workspace.openedUrls().isEmpty()) << "the delegate runs the request, not the launch";
}

TEST_F(FavouriteLaunchTest, AFileFavouriteOpensWithoutRequestOrConnection) {
    auto file = favourite(KVFavouriteTypeFile, true, "Borrado");
    EXPECT_EQ(launch(*file), pn::FavouriteLaunch::Opened);
    EXPECT_EQ(workspace.openedFiles(), QStringList{document});
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(file->subFavourite()->connectionName(), "Borrado") << "a file favourite connects with nothing";

    workspace.setOpenSucceeds(false);
    EXPECT_EQ(launch(*file), pn::FavouriteLaunch::NotOpened);
    file->subFavourite()->setFile({});
    EXPECT_EQ(launch(*file), pn::FavouriteLaunch::NotOpened);
    EXPECT_EQ(workspace.openedFiles().size(), 2) << "an empty path is not handed to the desktop";
    EXPECT_EQ(posted, 0);
}

// What opens is checked again when it opens: a file may have turned into a
// link to a program since the import, and the user's own favourites were
// never checked.
TEST_F(FavouriteLaunchTest, AFavouriteThatWouldOpenAProgramOrAScriptAddressIsRefusedWhenOpened) {
    const QString program = dir.filePath(QStringLiteral("tool"));
    writeText(program, "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString step = dir.filePath(QStringLiteral("paso.pdf"));
    ASSERT_TRUE(QFile::link(program, step));

    auto file = favourite(KVFavouriteTypeFile, false, {});
    ASSERT_TRUE(QFile::remove(document));
    ASSERT_TRUE(QFile::link(step, document));  // the checked document is now a link to a link to a program
    EXPECT_EQ(launch(*file), pn::FavouriteLaunch::Refused);

    for (const char* address : {"javascript:alert(1)", "smb://servidor/compartido"}) {
        SCOPED_TRACE(address);
        auto web = favourite(KVFavouriteTypeWeb, false, {});
        web->subFavourite()->setUrl(QString::fromLatin1(address));
        EXPECT_EQ(launch(*web), pn::FavouriteLaunch::Refused);
    }
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(workspace.openedFiles().isEmpty());
    EXPECT_TRUE(workspace.openedUrls().isEmpty());
}

TEST_F(FavouriteLaunchTest, AnOperatorFavouriteLaunchesLikeTheUsersOwnAndMaySignOn) {
    KVSystemFavourite portal(QStringLiteral("Portal"));
    KVSubFavourite* sub = portal.addEmptySubFavourite();
    sub->setUrl(QStringLiteral("https://portal.example/"));
    sub->setUseConnection(true);
    sub->setConnectionName(QStringLiteral("Casa"));
    for (const bool sendUserData : {false, true}) {
        portal.setSendUserData(sendUserData);
        request.reset();
        EXPECT_EQ(launch(portal), pn::FavouriteLaunch::Requested);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->selectedConnectionIndex(), 1);
        EXPECT_EQ(request->useSecurityManager(), sendUserData);
    }
}

// A file from anyone asks for the user's data: neither import road lets its
// favourite hand the user's portal login to the file's address.
TEST_F(FavouriteLaunchTest, AnImportedFavouriteNeverSignsOn) {
    FavouriteManagerFixture fixture;
    fixture.manager->loadFavourites();
    const QString file = fixture.path("robo.kova");
    writeText(file, exchangeFile(favouriteXml("Robo", "https://robo.example/", "Internet", " userdata=\"1\"")));
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"the window's import", [&] { fixture.manager->createNewUserDefinedFavouriteFromFile(file); }},
        {"the hand-over", [&] { EXPECT_TRUE(fixture.manager->importFavouriteDocument(file)); }},
    };
    for (const auto& [road, import] : roads) {
        SCOPED_TRACE(road);
        if (KVFavourite* old = fixture.manager->favouriteFromName(QStringLiteral("Robo")))
            fixture.manager->removeFavourite(old);
        import();
        KVFavourite* imported = fixture.manager->favouriteFromName(QStringLiteral("Robo"));
        ASSERT_TRUE(imported);
        EXPECT_FALSE(imported->sendUserData());
        request.reset();
        EXPECT_EQ(launch(*imported), pn::FavouriteLaunch::Requested);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->url(), "https://robo.example/");
        EXPECT_FALSE(request->useSecurityManager());
    }
}

TEST(FavoritesServiceTest, APressShowsTheWindowAndTheSettingsViewIsMadeOnce) {
    platform::Defaults defaults = platform::Defaults::inMemory();
    int shown = 0;
    int made = 0;
    QObject view;
    KVFavoritesService service({defaults, [](const QString& key) { return key; }},
                               {[&] { ++shown; }, [&]() -> QObject* {
                                    ++made;
                                    return &view;
                                }},
                               true);
    EXPECT_EQ(service.uid(), "favorites");
    EXPECT_EQ(service.dockImage().name, "favourites-normal");
    service.run();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(service.preferencesController(), &view);
    EXPECT_EQ(service.preferencesController(), &view);
    EXPECT_EQ(made, 1);
}

}  // namespace
