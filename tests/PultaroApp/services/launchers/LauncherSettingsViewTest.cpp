// The launchers' settings views: the customizable services' controls write
// their settings at once and follow the service and the profile list; the
// plain view of the other services says there is nothing to set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "PultaroApp/regional/profiles/KVProfilev2.h"
#include "PultaroApp/services/launchers/KVCustomizableUrlLauncherService.h"
#include "PultaroApp/services/launchers/KVUrlLauncherService.h"
#include "PultaroApp/services/launchers/ProfileListBench.h"
#include "PultaroApp/services/launchers/ui/KVCustomizableUrlLauncherPreferencesController.h"
#include "PultaroApp/services/launchers/ui/UrlLauncherConfigView.h"

namespace {

// Drives a settings view's own widgets against a live service and checks both directions: an edit
// in a control reaches the service, and a change in the service or in the profile list reaches the
// widgets. The fixture builds the service on a bench of three profiles and gives it the maker of
// its view. Each test using that service first takes the view into a unique_ptr, then finds its
// controls by object name through field(). The last test builds a separate service with the plain
// view maker.
class LauncherSettingsView : public ::testing::Test {
  protected:
    // Qt needs a QApplication before the first widget is constructed. It keeps a reference to argc
    // and uses argv for as long as it lives, hence the statics; an application that already exists
    // is reused.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "launcher_settings_test";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }

    QWidget* view() { return qobject_cast<QWidget*>(service.preferencesController()); }
    template <typename T>
    T* field(const char* name) {
        return view()->findChild<T*>(QString::fromLatin1(name));
    }
    QStringList profileItems() {
        QStringList items;
        auto* popup = field<QComboBox>("profile");
        for (int i = 0; i < popup->count(); ++i) items << popup->itemText(i);
        return items;
    }

    // Declared before the service, which is built from it, and so destroyed after it.
    ProfileListBench bench;
    KVCustomizableUrlLauncherService service{bench.serviceContext(), bench.requests, bench.profiles,
                                             bench.internetSettings(),
                                             pn::services::customizableSettingsViewMaker(bench.localize)};
};

TEST_F(LauncherSettingsView, IsMadeOnceAndShowsTheServicesSettings) {
    // Set before the view is first asked for, so the checks below cover how the controls are
    // filled at creation, not how they follow later changes.
    service.setUrl(QStringLiteral("https://portal.example.com/"));
    service.setOpenBrowser(true);
    // The test owns the widget from here on; being a local, it is deleted before the fixture's
    // service and bench.
    std::unique_ptr<QWidget> shown(view());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(view(), shown.get());
    EXPECT_EQ(shown->objectName(), "IntranetPreferences");
    EXPECT_EQ(field<QLabel>("description")->text(), "Opens your start page");
    EXPECT_EQ(field<QLineEdit>("url")->text(), "https://portal.example.com/");
    EXPECT_TRUE(field<QCheckBox>("openBrowser")->isChecked());
    EXPECT_FALSE(field<QCheckBox>("useCustomProfile")->isChecked());
    EXPECT_EQ(profileItems(), (QStringList{"Alfa", "Beta", "Casa"}));
    EXPECT_EQ(field<QComboBox>("profile")->currentText(), "Beta");  // the default stands in
    EXPECT_FALSE(field<QComboBox>("profile")->isEnabled());
}

TEST_F(LauncherSettingsView, ItsControlsWriteTheSettings) {
    std::unique_ptr<QWidget> shown(view());
    auto* url = field<QLineEdit>("url");
    url->setText(QStringLiteral(" intra.example.com "));
    // setText() does not emit editingFinished, so the test emits it as leaving the field would.
    // The blanks around the address are trimmed on the way to the service.
    emit url->editingFinished();
    EXPECT_EQ(service.url(), "intra.example.com");

    field<QCheckBox>("openBrowser")->click();
    EXPECT_TRUE(service.openBrowser());
    field<QCheckBox>("useCustomProfile")->click();
    EXPECT_TRUE(service.useCustomProfile());
    auto* popup = field<QComboBox>("profile");
    EXPECT_TRUE(popup->isEnabled());
    popup->setCurrentIndex(2);
    // Changing the index from code does not emit activated, which Qt keeps for a choice by the
    // user. Row 2 of Alfa, Beta, Casa is Casa.
    emit popup->activated(2);
    EXPECT_EQ(service.ownProfileName(), "Casa");
    EXPECT_EQ(bench.stored(
                  KVServiceBase::persistentKeyForKey(QStringLiteral("internet"), QStringLiteral("profile"))),
              "Casa");
}

TEST_F(LauncherSettingsView, FollowsTheProfileList) {
    std::unique_ptr<QWidget> shown(view());
    service.setUseCustomProfile(true);
    service.setProfile(QStringLiteral("Casa"));
    EXPECT_EQ(field<QComboBox>("profile")->currentText(), "Casa");

    bench.profiles.insertObjectInProfilesAtIndex(std::make_shared<KVSystemProfilev2>(QStringLiteral("Delta")), 1);
    EXPECT_EQ(profileItems(), (QStringList{"Alfa", "Delta", "Beta", "Casa"}));

    // The service follows the profile itself, not the name it was chosen by, so its own profile
    // name changes along with the rename.
    bench.profiles.profileFromName(QStringLiteral("Casa"))->setName(QStringLiteral("Hogar"));
    EXPECT_EQ(profileItems(), (QStringList{"Alfa", "Delta", "Beta", "Hogar"}));
    EXPECT_EQ(field<QComboBox>("profile")->currentText(), "Hogar");  // still the chosen one
    EXPECT_EQ(service.ownProfileName(), "Hogar");
    bench.profiles.profileFromName(QStringLiteral("Alfa"))->setName(QStringLiteral("Uno"));
    EXPECT_EQ(profileItems(), (QStringList{"Uno", "Delta", "Beta", "Hogar"}));
    EXPECT_EQ(service.ownProfileName(), "Hogar");

    // With the chosen profile gone, the popup falls back to the default, Beta.
    bench.removeProfile("Hogar");
    EXPECT_EQ(profileItems(), (QStringList{"Uno", "Delta", "Beta"}));
    EXPECT_EQ(field<QComboBox>("profile")->currentText(), "Beta");
}

TEST_F(LauncherSettingsView, ThePlainViewSaysTheServiceHasNoSettings) {
    // The localizer puts brackets around each key, so the label's text shows that it went through
    // the localizer.
    KVUrlLauncherService plain(bench.serviceContext(), bench.requests, QStringLiteral("recargas"),
                               QStringLiteral("https://recargas.example.com/"), true,
                               pn::services::plainSettingsViewMaker(
                                   [](const QString& key) { return QStringLiteral("[%1]").arg(key); }));
    std::unique_ptr<QObject> shown(plain.preferencesController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(plain.preferencesController(), shown.get());
    const QList<QLabel*> labels = shown->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "[service.settings.none]");
}

}  // namespace
