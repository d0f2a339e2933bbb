// The favourites window: the zone's banner, and a launch that hides it; an
// address found in a message, which opens a new favourite in the settings;
// the editor's informative text by zone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QWidget>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/widgets/panels/ProfilesViewPanels.h"
#include "PultaroApp/services/favourites/FavouriteFixtures.h"
#include "PultaroApp/services/favourites/ui/FavoritesServiceMaker.h"
#include "PultaroApp/services/favourites/ui/KVFavoritesPreferencesController.h"
#include "PultaroApp/services/favourites/ui/KVFavouriteEditorController.h"
#include "PultaroApp/services/favourites/ui/KVFavouritesWindowController.h"
#include "PultaroApp/sms/ui/SmsPetitionNotifications.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using namespace pn::favourites;

// Creates the QApplication that widgets need, at most one per process: qApp is non-null once an
// application exists, so a later call does nothing. The argument data is static because
// QApplication refers to argc and argv for as long as it lives.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "favourites_window_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// Panels that show nothing and never call the callback they are given. No modal panel can block a
// test, and code that waits for an answer from a panel simply does not go on.
class NoPanels final : public pn::profiles::ProfilesViewPanels {
  public:
    void runAlert(QWidget*, const Alert&, std::function<void(int)>) override {}
    void presentError(QWidget*, const Error&) override {}
    void chooseFileToOpen(QWidget*, const QString&, const QString&, std::function<void(const QString&)>) override {}
    void chooseFileToSave(QWidget*, const QString&, const QString&, std::function<void(const QString&)>) override {}
};

class FavouritesWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // The favourites are loaded before window() can build a controller, so the list has rows to
    // show and to select.
    FavouritesWindowTest() { fixture.manager->loadFavourites(); }

    // Builds the window for one zone. The localizer returns the key itself, so expectations can
    // name keys instead of translations. The launch callback records the favourite's name in
    // launched and reports success. It captures the test object, so the controller must not
    // outlive it; the tests keep it in a local.
    std::unique_ptr<KVFavouritesWindowController> window(const QString& zone) {
        return std::make_unique<KVFavouritesWindowController>(KVFavouritesWindowController::Services{
            {*fixture.manager, nullptr, panels, fixture.notifications, [](const QString& key) { return key; },
             {zone, "mx", "Pultaro Norvane Latam", false}, {}, [this](KVFavourite& f) {
                 launched << f.name();
                 return true;
             }},
            {}, {}});
    }

    FavouriteManagerFixture fixture;
    NoPanels panels;
    QStringList launched;
};

TEST_F(FavouritesWindowTest, TheOperatorsBannerShowsInItsZonesOnly) {
    const std::pair<const char*, bool> zones[] = {{"latam", true}, {"dax", true}, {"kyrauk", false}, {"rovidu", false}};
    for (const auto& [zone, operatorBanner] : zones) {
        auto controller = window(QString::fromLatin1(zone));
        // The window must be shown before the banners are checked, because isVisible() is false
        // for a child whose window is hidden.
        controller->showWindow();
        QWidget* shown = controller->window();
        EXPECT_EQ(controller->logoDax(), operatorBanner) << zone;
        EXPECT_EQ(shown->findChild<QWidget*>("es_box_banner")->isVisible(), operatorBanner) << zone;
        // The two banner boxes exclude each other: "latam" expects es_box_banner alone, "kyrauk"
        // expects rest_box_banner alone.
        EXPECT_EQ(shown->findChild<QWidget*>("rest_box_banner")->isVisible(), !operatorBanner) << zone;
        EXPECT_EQ(shown->windowTitle(), "Pultaro Norvane Latam - favorites.window.title");
    }
}

TEST_F(FavouritesWindowTest, ADoubleClickLaunchesAndHidesTheWindow) {
    auto controller = window("latam");
    controller->showWindow();
    QWidget* shown = controller->window();
    ASSERT_TRUE(shown->isVisible());
    // Selecting the favourite sets the table's current index, which the emitted signal below
    // passes on as the row that was double-clicked.
    controller->list().selectFavourite(fixture.manager->favouriteFromName("Cuenta"));
    auto* table = shown->findChild<QTableView*>("table");
    // The signal is emitted directly, so the test does not depend on where the row is drawn.
    emit table->doubleClicked(table->currentIndex());
    EXPECT_EQ(launched, QStringList{"Cuenta"});
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(FavouritesWindowTest, AnAddressFromAMessageOpensANewFavouriteInTheSettings) {
    platform::RecordingWorkspace workspace;
    QStringList settingsShown;
    std::unique_ptr<QObject> view;
    // Declared before it is assigned because the settings callback captures it by reference. That
    // callback uses the service when the notification is posted, by which time the assignment is
    // done.
    std::shared_ptr<KVService> service;
    service = makeFavoritesService(
        {{fixture.defaults, [](const QString& key) { return key; }}, *fixture.manager, nullptr, fixture.regional,
         fixture.notifications, workspace, nullptr,
         [&](const QString& uid) {
             settingsShown << uid;
             // As the Services pane does when it builds its tabs.
             view.reset(service->preferencesController());
         },
         {}},
        true);
    // The blanks around the address are deliberate: the new favourite is expected to hold it
    // trimmed.
    fixture.notifications.post(kCreateNewFavouriteNotification, QStringLiteral(" https://promo.example/ "));
    EXPECT_EQ(settingsShown, QStringList{"favorites"});
    // The cast gives null if the settings callback did not run or built another controller, and
    // the assertion then ends the test before the pointer is used.
    auto* settings = dynamic_cast<KVFavoritesPreferencesController*>(view.get());
    ASSERT_TRUE(settings);
    KVFavouriteEditorController& editor = settings->list().editor();
    ASSERT_TRUE(editor.isOpen());
    EXPECT_TRUE(editor.useUrl());
    EXPECT_EQ(settings->list().selectedFavourite()->subFavourite()->url(), "https://promo.example/");
}

TEST(FavouriteEditorTextTest, TheInformativeTextFollowsTheZone) {
    NoPanels panels;
    // One key has a real text with a placeholder; the others come back unchanged, which shows the
    // key the editor chose.
    const auto localize = [](const QString& key) {
        return key == "favorites.window.editor.informative.text" ? QStringLiteral("%@ connects first.") : key;
    };
    // The region decides the text. Both latam rows end as "Pultaro Norvane connects first.": the
    // trailing " Latam" of the first name is dropped before the name replaces "%@", while the
    // second name is used as it is.
    struct Case {
        FavouritesRegion region;
        QString text;
    };
    const Case cases[] = {
        {{"kyrauk", "gb", "Pultaro", false}, "favorites.window.editor.informative.texto2"},
        {{"zodazo", "cz", "Pultaro", false}, "favorites.window.editor.informative.texto2"},
        {{"rovidu", "de", "Pultaro", true}, "favorites.window.editor.informative.texto3"},
        {{"latam", "mx", "Pultaro Norvane Latam", false}, "Pultaro Norvane connects first."},
        {{"latam", "ar", "Pultaro Norvane", false}, "Pultaro Norvane connects first."},
    };
    for (const Case& c : cases) {
        KVFavouriteEditorController editor({localize, panels, c.region});
        EXPECT_EQ(editor.informativeText(), c.text) << qPrintable(c.region.subzone);
    }
}

}  // namespace
