// The Dock preferences pane over the dock window itself: its rows are the
// launcher's items in dock order, its moves change the order the dock
// stores and shows, and the rows follow when the dock lays itself out again.

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include "DockTestSupport.h"
#include "PultaroApp/preferences/KVDockPreferencesController.h"
#include "PultaroApp/preferences/KVServicesPreferencesPane.h"
#include "PultaroApp/services/contracts/ServiceRegistry.h"
#include "PultaroApp/shell/dock/DockPreferencesOrdering.h"

namespace {

// Runs two preferences panes against the dock itself, with small items and services that carry
// little more than an id and a few flags. A move in the Dock pane goes through
// DockPreferencesOrdering to the dock, which stores it under dockOrder in the defaults, and the
// tests compare the dock, the defaults and the rows. The Services pane meets the dock only through
// the services: both are given the same objects, so a check clicked in one shows in the other.
class LauncherItem final : public KVDockable {
  public:
    explicit LauncherItem(QString uid, bool hidden = false) : uid_(std::move(uid)), hidden_(hidden) {}
    QString uid() const override { return uid_; }
    // The sms item has its bare uid for a name, and the pane is expected to show the key
    // service.sms.name for it. The others show their name as it is.
    QString name() const override { return uid_ == "sms" ? uid_ : QStringLiteral("Item ") + uid_; }
    void run() override {}
    bool hidden() const override { return hidden_; }

  private:
    QString uid_;
    bool hidden_;
};

class DockPreferencesPane : public DockFixture {
  protected:
    void add(const QString& uid, bool hidden = false) { dock().addDockable(std::make_shared<LauncherItem>(uid, hidden)); }
    std::unique_ptr<KVDockPreferencesController> makePane() {
        // Kept in the fixture because the pane is given this object and is returned from here; a
        // local one would be gone by then. Make one pane per test, as a second call replaces it.
        ordering = std::make_unique<pn::dock::DockPreferencesOrdering>(dock(), rig.center);
        // The text functions return their key unchanged, so the tests can expect keys as cell
        // texts.
        auto pane = std::make_unique<KVDockPreferencesController>(KVDockPreferencesController::Services{
            *ordering, rig.defaults, [](const QString& key) { return key; }, [](const QString& key) { return key; },
            false, QStringLiteral("mx"), QIcon()});
        pane->loadView();
        return pane;
    }
    QStringList storedOrder() {
        QStringList order;
        // With nothing stored the list is empty. The entries must be strings, since each is
        // dereferenced without a check.
        for (const plist::Value& value : rig.defaults.array("dockOrder").value_or(plist::Array()))
            order << QString::fromStdString(*value.asString());
        return order;
    }
    QTableWidget* table(KVDockPreferencesController& pane) { return pane.view()->findChild<QTableWidget*>("tableView"); }

    std::unique_ptr<pn::dock::DockPreferencesOrdering> ordering;
};

TEST_F(DockPreferencesPane, MovesChangeTheOrderTheDockStoresAndShows) {
    for (const char* uid : {"a", "b", "sms", "d"}) add(QString::fromLatin1(uid));
    add(QStringLiteral("hidden"), true);
    // The hidden item has a place in the order too, at the end, which is why the checks below
    // compare only the first four entries.
    dock().setDefaultDockOrder({"a", "b", "sms", "d", "hidden"});
    auto pane = makePane();
    EXPECT_EQ(pane->rowIdentifiers(), (QStringList{"a", "b", "sms", "d"})) << "hidden items are not listed";
    EXPECT_EQ(table(*pane)->item(0, 0)->text(), "Item a");
    EXPECT_EQ(table(*pane)->item(2, 0)->text(), "service.sms.name") << "named as the launcher names it";

    // Row 2 is sms; moving it up puts it in row 1, and the selection goes with it.
    pane->selectRow(2);
    pane->moveUp();
    EXPECT_EQ(dock().dockOrder().mid(0, 4), (QStringList{"a", "sms", "b", "d"}));
    EXPECT_EQ(storedOrder().mid(0, 4), (QStringList{"a", "sms", "b", "d"}));
    EXPECT_EQ(pane->rowIdentifiers(), (QStringList{"a", "sms", "b", "d"}));
    EXPECT_EQ(pane->selectedIdentifiers(), QStringList{"sms"});

    // Dropped before the first row.
    pane->moveSelectedTo(0);
    EXPECT_EQ(dock().dockOrder().mid(0, 4), (QStringList{"sms", "a", "b", "d"}));
    EXPECT_EQ(pane->rowIdentifiers(), (QStringList{"sms", "a", "b", "d"}));
    EXPECT_FALSE(pane->view()->findChild<QPushButton*>("upButton")->isEnabled());
    // Dropped after the last row.
    pane->moveSelectedTo(4);
    EXPECT_EQ(pane->rowIdentifiers(), (QStringList{"a", "b", "d", "sms"}));
}

TEST_F(DockPreferencesPane, ItemsTheWindowShowsAreBoldAndFollowItsWidth) {
    for (int i = 0; i < 16; ++i) add(QStringLiteral("s%1").arg(i));
    dock().showWindow();
    auto pane = makePane();
    // Reads the fonts from the table on each call, so it can be used again after the pane redraws.
    auto bolds = [&] {
        QList<bool> fonts;
        for (int row = 0; row < table(*pane)->rowCount(); ++row) fonts << table(*pane)->item(row, 0)->font().bold();
        return fonts;
    };
    // An index, not a count: the items from 0 to this one are shown, hence the + 1 in the bold
    // counts. It must stay below 15, the last of the 16 items, or there would be no row beyond it
    // to check.
    const int shown = dock().lastIndex();
    ASSERT_GE(shown, 0);
    ASSERT_LT(shown, 15) << "the launcher must overflow for this test";
    EXPECT_EQ(bolds().count(true), shown + 1);
    EXPECT_TRUE(bolds().at(shown));
    EXPECT_FALSE(bolds().at(shown + 1));

    // A wider dock shows more: the pane hears it and redraws its rows.
    dock().window()->resize(dock().window()->width() + 64 * 3, dock().window()->height());
    ASSERT_GT(dock().lastIndex(), shown);
    EXPECT_EQ(bolds().count(true), dock().lastIndex() + 1);

    // An item added to the dock appears in the pane.
    add(QStringLiteral("late"));
    EXPECT_EQ(pane->rowIdentifiers().last(), "late");
}

// -------- The Services pane's on/off checks, over the same dock --------

// A service switched off the dock until the user switches it on.
class SwitchableService final : public KVService {
  public:
    SwitchableService(QString uid, bool userInstallable) : uid_(std::move(uid)), userInstallable_(userInstallable) {}
    QString uid() const override { return uid_; }
    void run() override {}
    bool hidden() const override { return !installed_; }
    bool installed() const override { return installed_; }
    // Holds one handler; a later call replaces the earlier one.
    void observeChanges(std::function<void()> handler) override { changed_ = std::move(handler); }
    void setInstalled(bool installed) override {
        // Set before the handler runs, so a listener that asks hidden() gets the new answer.
        installed_ = installed;
        if (changed_) changed_();
    }
    bool userInstallable() const override { return userInstallable_; }

  private:
    QString uid_;
    bool userInstallable_;
    bool installed_ = false;
    std::function<void()> changed_;
};

class ServiceList final : public ServiceRegistry {
  public:
    void addService(std::shared_ptr<KVService> service) override { list.push_back(std::move(service)); }
    std::vector<std::shared_ptr<KVService>> services() const override { return list; }
    // Empty whatever the list holds, so nothing tested with this registry can depend on finding a
    // service by id.
    QMap<QString, std::shared_ptr<KVService>> servicesById() const override { return {}; }
    std::vector<std::shared_ptr<KVService>> list;
};

TEST_F(DockPreferencesPane, SwitchingAServiceOnInTheServicesPaneShowsItInTheDock) {
    ServiceList services;
    for (const auto& [uid, installable] : {std::pair{"wifi", true}, std::pair{"fixed", false}}) {
        // One object goes to both the registry and the dock. Two copies would each have their own
        // installed flag, and the click below would not reach the dock.
        auto service = std::make_shared<SwitchableService>(QString::fromLatin1(uid), installable);
        services.addService(service);
        dock().addDockable(service);
    }
    add(QStringLiteral("sms"));
    dock().setDefaultDockOrder({"sms", "wifi", "fixed"});
    KVServicesPreferencesPane pane(services, QStringLiteral("Services"), QIcon(),
                                   [](const KVDockable& item) { return item.uid(); }, &rig.defaults,
                                   [](const QString& key) { return key; });
    pane.loadView();
    // Filters the sorted items by hidden() at each call, so the result follows the checks. Both
    // services start switched off, which leaves sms alone at first.
    const auto shown = [&] {
        QStringList uids;
        for (const auto& item : dock().sortedDockables())
            if (!item->hidden()) uids << item->uid();
        return uids;
    };
    EXPECT_EQ(shown(), (QStringList{"sms"}));
    EXPECT_EQ(pane.view()->findChild<QCheckBox*>("installedCheckbox_fixed"), nullptr)
        << "only services the user may switch have a check";
    auto* wifi = pane.view()->findChild<QCheckBox*>("installedCheckbox_wifi");
    ASSERT_NE(wifi, nullptr);
    EXPECT_FALSE(wifi->isChecked());
    EXPECT_EQ(wifi->text(), "wifi");

    // The service takes its place from the default order, after sms, and gets a button in the
    // window. The second click takes it out of the list again.
    wifi->click();
    EXPECT_EQ(shown(), (QStringList{"sms", "wifi"}));
    EXPECT_NE(dock().window()->findChild<QWidget*>("dockButton_wifi"), nullptr);
    wifi->click();
    EXPECT_EQ(shown(), (QStringList{"sms"}));
}

}  // namespace
