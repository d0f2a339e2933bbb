// The three sections over a whole accounting model: what they store, post
// and ask of the regional manager when the user acts on them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QRadioButton>
#include <QTest>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/foundation/codecs/Scrambler.h"
#include "PultaroApp/preferences/KVPreferencesNotifications.h"
#include "PultaroApp/preferences/RegionalManagerForGeneralPane.h"
#include "PultaroApp/preferences/general/sections/AlertLevelSection.h"
#include "PultaroApp/preferences/general/sections/ContractBillingSection.h"
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"
#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "fakes/AllowLoopbackHttp.h"
#include "support/LoopbackHttpServer.h"

using namespace expensestest;
using namespace pn::sections;

namespace {

// QApplication keeps references to argc and argv, so they are static and outlive this call. A
// process may hold just one application object, hence the qApp test; it is left alive for the
// suites that follow.
void ensureSectionsApplication() {
    static int argc = 1;
    static char name[] = "sections_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// Writes each request down as text, in order. Tests compare the whole list, so an extra, missing
// or reordered call fails as well.
class RecordingRegionalManager final : public RegionalManagerForGeneralPane {
  public:
    void modifyAlertTabPreferences(bool flag) override { calls << (flag ? "alerts tab on" : "alerts tab off"); }
    void createDockPrepayServiceForSpain() override { calls << "dock item created"; }
    void deleteDockPrepayServiceForSpain() override { calls << "dock item deleted"; }
    QStringList calls;
};

// The regional configuration the models start from. Day 10 is one of the four Spanish days and so
// can be selected in the es list; the levels give three items once -1 is left out.
std::string levelsBody() {
    return "<traffic available=\"1\" alerts-available=\"1\"><billing-day type=\"custom\">10</billing-day></traffic>"
           "<monthly-limits><limit>500</limit><limit default=\"1\">1024</limit><limit>3072</limit><limit>-1</limit>"
           "</monthly-limits>";
}

// Returning the key itself lets a test see which text was asked for without any translations. The
// one real word is for the Other item, which tests look up by its title.
QString passThrough(const QString& key) { return key == "expenses.alert.limit.other" ? QStringLiteral("Other") : key; }

// Holds a whole accounting model for one region and records which notifications are posted during
// a test. Derived fixtures change only the region, and tests build the section they need on top of
// the model and its manager.
class SectionsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureSectionsApplication(); }
    explicit SectionsTest(QString subzone = "es", QString zone = "kyra")
        : model(levelsBody(), std::move(zone), std::move(subzone)) {
        // A fixed date keeps anything the model counts from today the same on each run.
        model.setNow(2011, 5, 10);
        manager = model.makeManager();
        for (const QString& name : {kAlertsModified, kAlertsModifiedFromGeneral, BillingDayModifiedNotification,
                                    KVchangeExpensesButtonPrepayPostpay}) {
            // The callback copies name, because the loop variable refers into a temporary list
            // that is gone once the loop ends. It also holds this, which is why the destructor
            // must unregister it.
            observers.push_back(model.notifications.addObserver(
                nullptr, name, {}, [this, name](const platform::Notification& n) {
                    posted << name;
                    // Keeps the latest value only. It stays an invalid QVariant until the first
                    // post, so comparing it with QVariant(false) also proves that a post was made.
                    if (name == KVchangeExpensesButtonPrepayPostpay) payAndGoPosted = n.userInfo.value("isPayAndGo");
                }));
        }
    }
    ~SectionsTest() override {
        // The destructor body runs before the members are destroyed, so the notification center
        // still exists here.
        for (auto id : observers) model.notifications.removeObserver(id);
    }
    SectionRegion region() const { return SectionRegion::from(model.regional); }
    // The marker tells a key that was never written from one stored as an empty string; both
    // outcomes are expected in the tests below.
    std::string stored(const char* key) const { return model.defaults.string(key).value_or("<none>"); }
    // A key that was never written reads as false.
    bool payAndGo() const { return model.defaults.boolean("billing_is_pay_and_go").value_or(false); }

    // The model is declared before the manager made from it, and members are destroyed in reverse
    // order, so the manager goes first.
    Model model;
    std::unique_ptr<KVExpensesManager> manager;
    RecordingRegionalManager regionalManager;
    std::vector<platform::NotificationCenter::ObserverId> observers;
    QStringList posted;
    QVariant payAndGoPosted;
};

// The english flag decides whether the day list may use ordinals such as 21st; with false it shows
// plain numbers.
std::unique_ptr<ContractBillingSection> billingSection(Model& model, KVExpensesManager& manager,
                                                      RecordingRegionalManager& regional, const SectionRegion& region,
                                                      bool english = true) {
    return std::make_unique<ContractBillingSection>(ContractBillingSection::Services{
        model.defaults, model.notifications, passThrough, region, regional, manager, english});
}

TEST_F(SectionsTest, ASpanishPrepaidSimSwitchedToContractStaysContractWhenItComesBack) {
    auto section = billingSection(model, *manager, regionalManager, region());
    // Widgets are found by object name, so renaming one in the section breaks these lookups.
    // findChild gives null when nothing matches, hence the assertions before use.
    auto* prepay = section->findChild<QRadioButton*>("prepayCell");
    auto* postpay = section->findChild<QRadioButton*>("postpayCell");
    ASSERT_NE(section->findChild<QWidget*>("radioButtonPrepayPostpay"), nullptr);
    ASSERT_TRUE(prepay && postpay);
    auto* days = section->findChild<QComboBox*>("billingDayPopUpButton");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->count(), 4);
    EXPECT_EQ(days->currentText(), "10") << "the stored day";

    // The fields are the device name, the SIM's identity, whether it is prepaid, and the function
    // that reads its number. That function is left empty, because this region does not ask for the
    // number.
    section->deviceRegistered({"Modem", "214011234567890", true, {}});
    EXPECT_TRUE(payAndGo());
    // Registering as prepaid moves the day from the configured 10 to 1, and the list follows the
    // stored value.
    EXPECT_EQ(stored("billing_day"), "1");
    EXPECT_EQ(days->currentText(), "1");
    EXPECT_TRUE(prepay->isChecked());
    EXPECT_EQ(regionalManager.calls, QStringList({"dock item created", "alerts tab off"}));
    EXPECT_EQ(payAndGoPosted, QVariant(true));
    EXPECT_TRUE(posted.contains(BillingDayModifiedNotification));

    regionalManager.calls.clear();
    // click() acts like the user's own click and so runs the section's handler for a contract
    // change.
    postpay->click();
    EXPECT_FALSE(payAndGo());
    // Compared with the stored value and not with a fixed day, as what matters is that the list
    // and the accounting agree.
    EXPECT_EQ(days->currentText().toStdString(), stored("billing_day")) << "the list shows the day counted from";
    EXPECT_EQ(regionalManager.calls, QStringList({"dock item deleted", "alerts tab off"}));
    EXPECT_EQ(payAndGoPosted, QVariant(false));

    // The same identity as before makes this a SIM already seen. It still reports prepaid, so only
    // the remembered choice can give contract here.
    section->deviceRegistered({"Modem", "214011234567890", true, {}});
    EXPECT_FALSE(payAndGo()) << "the user's choice stands for a SIM seen before";
    EXPECT_TRUE(postpay->isChecked());
}

TEST_F(SectionsTest, TheRegionalConfigurationTurnsTheAlertsTabOn) {
    auto section = billingSection(model, *manager, regionalManager, region());
    // Building the section asks nothing of the regional manager; the request comes with the
    // regional information.
    EXPECT_TRUE(regionalManager.calls.isEmpty());
    section->regionalInfoAvailable(region());
    EXPECT_EQ(regionalManager.calls, QStringList({"alerts tab on"}));
    EXPECT_EQ(section->findChild<QRadioButton*>("prepayCell")->text(), "window.general.preferences.prepay.string.es");
}

// The same fixture for a region whose list has all the days, where index and day differ by one.
class MexicanSectionsTest : public SectionsTest {
  protected:
    MexicanSectionsTest() : SectionsTest("mx", "latam") {}
};

// Before any SIM's record exists the defaults alone hold the day chosen:
// nothing the section or the accounting does afterwards puts the region's day back.
TEST_F(MexicanSectionsTest, ADayChosenBeforeAnySimIsKnownStays) {
    auto section = billingSection(model, *manager, regionalManager, region());
    auto* days = section->findChild<QComboBox*>("billingDayPopUpButton");
    // Index 4 must exist for the next step. A list of four days, as in es, would not have it.
    ASSERT_GT(days->count(), 4);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it directly. Index 4 is day 5.
    emit days->activated(4);
    const std::string chosen = stored("billing_day");
    ASSERT_EQ(chosen, "5");
    // Switching the contract type updates the day list, which is a point where the configured day
    // 10 could replace the chosen 5.
    section->findChild<QRadioButton*>("postpayCell")->click();
    EXPECT_EQ(stored("billing_day"), chosen);
    EXPECT_EQ(days->currentText(), "5th");
}

// Each SIM query runs where its answer is used, and only there.
TEST(SectionsSimQueries, EachRegionAsksTheSimOnlyWhatItUses) {
    // These cases do not use the fixture, as each row needs a model for its own region, so the
    // application must be ensured here.
    ensureSectionsApplication();
    const struct {
        const char* subzone;
        const char* zone;
        bool prepaid;
        int numberReads;
        int prepaidByteReads;
    } cases[] = {
        {"gb", "kyrauk", true, 1, 0}, {"gb", "kyrauk", false, 0, 0}, {"cr", "latam", false, 0, 1},
        {"mx", "latam", true, 0, 0},  {"es", "kyra", true, 0, 0},
    };
    for (const auto& c : cases) {
        Model model(levelsBody(), c.zone, c.subzone);
        auto manager = model.makeManager();
        RecordingRegionalManager regional;
        auto section = billingSection(model, *manager, regional, SectionRegion::from(model.regional));
        // Both counters start again for each row and count calls, not results. The number reader
        // returns an empty string, so the row also covers a SIM that holds no number.
        int numberReads = 0;
        int prepaidByteReads = 0;
        section->deviceRegistered({"Modem", "214011234567890", c.prepaid,
                                   [&] {
                                       ++numberReads;
                                       return QString();
                                   },
                                   [&] { ++prepaidByteReads; }});
        EXPECT_EQ(numberReads, c.numberReads) << c.subzone << c.prepaid;
        EXPECT_EQ(prepaidByteReads, c.prepaidByteReads) << c.subzone << c.prepaid;
    }
}

// The fixture for the UK, where a prepaid SIM loses billing and allowance and the details go to
// the operator.
class UkSectionsTest : public SectionsTest {
  protected:
    UkSectionsTest() : SectionsTest("gb", "kyrauk") {}
};

TEST_F(UkSectionsTest, ABillingDayChoiceStoresTheDayAndItsOrdinal) {
    // Loads the expense records, so that actualexpense() has a record the chosen day can be
    // written to.
    manager->loadOnlyExpenses();
    auto section = billingSection(model, *manager, regionalManager, region());
    auto* days = section->findChild<QComboBox*>("billingDayPopUpButton");
    ASSERT_EQ(days->count(), 31);
    EXPECT_EQ(days->itemText(20), "21st");
    // Drops what loading and building posted, so the final comparison sees the choice alone and
    // proves it posts exactly once.
    posted.clear();
    // Index 30 is the last of 31 entries. The choice is stored twice, as the plain day and as its
    // ordinal.
    emit days->activated(30);
    EXPECT_EQ(stored("billing_day"), "31");
    EXPECT_EQ(stored("billing_dayUK"), "31st");
    EXPECT_EQ(manager->actualexpense()->thebillingday, "31") << "the accounting counts from the SIM's record";
    EXPECT_EQ(posted, QStringList({BillingDayModifiedNotification}));

    // A second section over the same model, with only the language changed: index 20 now reads 21
    // and not 21st.
    auto spanishText = billingSection(model, *manager, regionalManager, region(), false);
    EXPECT_EQ(spanishText->findChild<QComboBox*>("billingDayPopUpButton")->itemText(20), "21");
}

TEST_F(UkSectionsTest, APrepaidSimFromAnEarlierRunDisablesBillingAndAllowanceAtOnce) {
    // Stands for what an earlier run left behind: the last SIM's identity, that it was prepaid,
    // and a phone number. It must be in place before the section's initial state is worked out.
    model.defaults.set("ultimaIMSIRegistrado", "234101234567890");
    model.defaults.set("ultimaIMSIRegistradoisPrePay", true);
    model.defaults.set("billing_mobile_number", "07999999999");
    auto section = billingSection(model, *manager, regionalManager, region());
    // Optional, so that no signal at all differs from a signal carrying false; the check below
    // fails for both no signal and true.
    std::optional<bool> allowance;
    int freeAmountCleared = 0;
    QObject::connect(section.get(), &ContractBillingSection::dataAllowanceEnabledChanged,
                     [&](bool on) { allowance = on; });
    QObject::connect(section.get(), &ContractBillingSection::freeAmountCleared, [&] { ++freeAmountCleared; });
    // Called after the connections are made, because a signal sent before anyone is connected is
    // lost.
    section->applyInitialState();
    EXPECT_EQ(allowance, false);
    EXPECT_EQ(freeAmountCleared, 1);
    // The number is overwritten with an empty string and not removed, otherwise the marker for a
    // missing key would come back.
    EXPECT_EQ(stored("billing_mobile_number"), "");
    EXPECT_FALSE(section->findChild<QComboBox*>("billingDayPopUpButton")->isEnabled());
}

TEST_F(UkSectionsTest, APrepaidSimHandsOnItsOwnNumberAndLosesThePhoneNumber) {
    manager->loadOnlyExpenses();
    // Gives the record a phone number, so that the later check for an empty one proves it was
    // cleared.
    manager->setmpnValue("07999999999");
    auto section = billingSection(model, *manager, regionalManager, region());
    QStringList numbers;
    std::optional<bool> allowance;
    QObject::connect(section.get(), &ContractBillingSection::numberReadFromSim,
                     [&](const QString& n) { numbers << n; });
    QObject::connect(section.get(), &ContractBillingSection::dataAllowanceEnabledChanged,
                     [&](bool on) { allowance = on; });
    // Counts the reads, since the contract SIM must cause none and the prepaid SIM exactly one.
    // The contract case runs first, so its zero cannot be hidden by the other read.
    int reads = 0;
    auto readNumber = [&reads] {
        ++reads;
        return QStringLiteral("07123456789");
    };
    // A contract SIM's number is not read: reading costs modem commands.
    section->deviceRegistered({"Modem", "234101234567890", false, readNumber});
    EXPECT_EQ(reads, 0);
    section->deviceRegistered({"Modem", "234101234567890", true, readNumber});
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(numbers, QStringList({"07123456789"}));
    EXPECT_EQ(manager->actualexpense()->mpn, "");
    EXPECT_EQ(stored("billing_mobile_number"), "");
    EXPECT_EQ(allowance, false);
    EXPECT_FALSE(section->findChild<QComboBox*>("billingDayPopUpButton")->isEnabled());
}

// Builds the alert section over a loaded expense record. Loading the pop-up already stores the
// default level through the manager, so the records must come first, and the posts from setup are
// dropped before a test starts.
class AlertLevelTest : public SectionsTest {
  protected:
    AlertLevelTest() : SectionsTest("mx", "latam") {
        manager->loadOnlyExpenses();
        section = std::make_unique<AlertLevelSection>(AlertLevelSection::Services{
            *manager, model.notifications, model.defaults, passThrough, region(),
            readAlertLevels(model.regional.alertXMLElements())});
        section->loadPopUpButton();
        popUp = section->findChild<QComboBox*>("normalPopUpButton");
        field = section->findChild<QLineEdit*>("amountTextField");
        posted.clear();
    }
    // Reads the expense record and not the widgets, so a test can tell what is stored from what is
    // shown.
    double amount() const { return manager->actualexpense()->normalAlert.amount; }

    std::unique_ptr<AlertLevelSection> section;
    // Both widgets belong to the section as Qt children, so these pointers are valid only while it
    // lives.
    QComboBox* popUp = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(AlertLevelTest, ItemsStandForTheirAmounts) {
    ASSERT_TRUE(popUp && field);
    ASSERT_NE(section->findChild<QWidget*>("stepper"), nullptr);
    EXPECT_EQ(popUp->count(), 5) << "three levels, a separator and Other";
    EXPECT_EQ(popUp->currentText(), "1 GB");
    EXPECT_EQ(amount(), 1024) << "no amount yet: the default level is stored";

    // Changes the record without telling the section, so calcViewAlert must be called to bring the
    // widgets in line.
    manager->changeAmountNormalNoTranslation(1536);
    section->calcViewAlert();
    EXPECT_EQ(popUp->currentText(), "Other") << "1536 MB is no level";
    // The section is never shown on screen, so isVisible() would be false either way.
    // isVisibleTo() tells whether the field would show if the section did.
    EXPECT_TRUE(field->isVisibleTo(section.get()));
    EXPECT_EQ(field->text(), "1536");

    emit popUp->activated(2);
    EXPECT_EQ(amount(), 3072);
    EXPECT_FALSE(field->isVisibleTo(section.get()));
    EXPECT_EQ(posted, QStringList({kAlertsModified}));

    posted.clear();
    // Choosing Other keeps the amount and opens the field with it, so the user starts editing from
    // 3072.
    emit popUp->activated(section->otherIndex());
    EXPECT_EQ(amount(), 3072);
    EXPECT_TRUE(posted.isEmpty()) << "Other posts nothing";
    EXPECT_EQ(field->text(), "3072");

    // Other and the stepper offer the whole megabytes of an amount with decimals.
    manager->changeAmountNormalNoTranslation(300.5);
    emit popUp->activated(section->otherIndex());
    EXPECT_EQ(field->text(), "300");
    // Steps from the 300 on show and not from the stored 300.5, so the result is 301.
    section->stepperValueModified(1);
    EXPECT_EQ(field->text(), "301");
}

TEST_F(AlertLevelTest, TypingAndSteppingStoreTheFreeAmount) {
    emit popUp->activated(section->otherIndex());
    // QTest types at the cursor, so the field is emptied first; otherwise the x would be added to
    // the amount already there.
    field->clear();
    QTest::keyClicks(field, "x");
    EXPECT_EQ(field->text(), "0") << "a single letter";
    field->clear();
    // Keys arrive one at a time and the filter runs after each. The a is removed as soon as it is
    // typed, and the 9 then follows 7000.
    QTest::keyClicks(field, "7000a9");
    EXPECT_EQ(field->text(), "70009");
    EXPECT_EQ(amount(), 70009);
    QTest::keyClick(field, Qt::Key_5);
    EXPECT_EQ(field->text(), "70009") << "100000 and more is refused";
    // One post for x, six for the keys of 7000a9 and one for the refused 5 make eight. A key that
    // is filtered out therefore still posts, while choosing Other and clearing the field do not.
    EXPECT_EQ(posted.count(kAlertsModifiedFromGeneral), 8);

    // Zero is the lowest amount the stepper can hold. One step down would give -1, so nothing is
    // stored and nothing is posted.
    manager->changeAmountNormalNoTranslation(0);
    posted.clear();
    section->stepperValueModified(-1);
    EXPECT_EQ(amount(), 0);
    EXPECT_TRUE(posted.isEmpty()) << "no limit cannot be stepped to";
    section->stepperValueModified(1);
    EXPECT_EQ(amount(), 1);
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(posted, QStringList({kAlertsModifiedFromGeneral}));
}

// Adds a details section to the UK fixture, with both numbers set in the expense record beforehand
// so that the fields start out filled. The services carry no upload address here, so the written
// file stays on disk and can be checked.
class MyDetailsTest : public UkSectionsTest {
  protected:
    MyDetailsTest() {
        manager->loadOnlyExpenses();
        manager->setmbnValue("07123456789");
        manager->setmpnValue("07999999999");
        section = std::make_unique<MyDetailsSection>(
            MyDetailsSection::Services{model.defaults, *manager, passThrough, region(), model.folder.path() + "/support"});
        // Keeps just the second argument, the text key, as that names the field that was refused.
        QObject::connect(section.get(), &MyDetailsSection::detailsRefused,
                         [this](const QString&, const QString& suggestion) { errors << suggestion; });
        broadband = section->findChild<QLineEdit*>("mbnTextField");
        phone = section->findChild<QLineEdit*>("mpnTextField");
    }
    bool fileWritten() const { return QFile::exists(section->detailsFilePath()); }
    // Types key by key because setText() does not send textEdited, which QLineEdit reserves for
    // the user's own edits. The number is shaped after each key, so the field can end up with less
    // than was typed.
    void retype(QLineEdit* f, const QString& text) {
        f->clear();
        QTest::keyClicks(f, text);
    }

    std::unique_ptr<MyDetailsSection> section;
    QLineEdit* broadband = nullptr;
    QLineEdit* phone = nullptr;
    QStringList errors;
};

TEST_F(MyDetailsTest, OnlyAChangeIsStoredAndWritten) {
    ASSERT_TRUE(broadband && phone);
    EXPECT_EQ(broadband->text(), "07123456789");
    section->enterTab();
    // The argument says whether the SIM is prepaid. The result says whether the tab may be left,
    // and true does not mean that anything was stored.
    EXPECT_TRUE(section->leaveTab(false));
    EXPECT_FALSE(fileWritten()) << "unchanged numbers go nowhere";
    EXPECT_EQ(stored("billing_mobile_number"), "<none>");

    section->enterTab();
    retype(phone, "07999999998");
    EXPECT_TRUE(section->leaveTab(false));
    EXPECT_EQ(manager->actualexpense()->mpn, "07999999998");
    EXPECT_EQ(stored("billing_mobile_number"), "07999999998");
    // Only the phone number was edited, yet the broadband number is stored too: a change to one
    // writes both.
    EXPECT_EQ(stored("billing_mobile_broadband_number"), "07123456789");
    ASSERT_TRUE(fileWritten());
    QFile file(section->detailsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<mobile-phone-number>07999999998</mobile-phone-number>"));
    EXPECT_TRUE(errors.isEmpty());
}

// With the regional user-details address, a change goes to the operator,
// scrambled in a form body, and the file does not outlive the upload.
TEST_F(MyDetailsTest, AChangeIsSentAndTheFileRemoved) {
    // Must stay in scope for the whole test, since the upload below uses plain HTTP to the local
    // server.
    const pn::testing::AllowLoopbackHttp plainLoopback;
    pn::testing::LoopbackHttpServer server;
    server.route("POST", "/mydetails", pn::testing::Route::text(200, "OK"));
    QNetworkAccessManager network;
    // Declared before the section that uses it, so it is destroyed after that section.
    pn::news::UserDetailsSender sender(network, model.scheduler);
    // A second section with its own folder, so its file cannot be mistaken for one from the
    // fixture's section. The last two services are the sender and the upload address.
    MyDetailsSection sending({model.defaults, *manager, passThrough, region(), model.folder.path() + "/sending",
                              &sender, server.url("/mydetails").toString()});
    auto* phoneField = sending.findChild<QLineEdit*>("mpnTextField");
    sending.enterTab();
    retype(phoneField, "07999999998");
    EXPECT_TRUE(sending.leaveTab(false));
    // Checked before the test waits for the request, so the file is already gone when leaveTab
    // returns.
    EXPECT_FALSE(QFile::exists(sending.detailsFilePath()));
    // The request moves only while events are processed, so the test runs the event loop until the
    // server has counted it.
    ASSERT_TRUE(pn::testing::pumpEventsUntil([&] { return server.requestCount("/mydetails") == 1; }));
    QByteArray field = server.requests().back().body;
    ASSERT_TRUE(field.startsWith("data="));
    // Skips the five characters of data= and undoes the form encoding. Plus signs become spaces
    // before the percent codes are decoded; the other way round, a real plus sent as %2B would
    // turn into a space too.
    field = QByteArray::fromPercentEncoding(field.mid(5).replace('+', ' '));
    EXPECT_TRUE(QByteArray::fromStdString(pn::zorvDecode(field.toStdString()))
                    .contains("<mobile-phone-number>07999999998</mobile-phone-number>"));
}

TEST_F(MyDetailsTest, AnInvalidNumberIsRefusedBeforeAnythingIsStored) {
    section->enterTab();
    // Five digits starting with 07 pass the typing filter unchanged, so the refusal comes from the
    // check on leaving.
    retype(phone, "07999");
    EXPECT_FALSE(section->leaveTab(false)) << "the tab comes back";
    EXPECT_EQ(errors, QStringList({"window.mydetails.ok.nolongvalid.mpn"}));
    EXPECT_EQ(manager->actualexpense()->mpn, "07999999999") << "the record keeps the valid number";

    // Clears the first refusal, so the next comparison proves that closing reports the error again
    // by itself.
    errors.clear();
    EXPECT_FALSE(section->saveMPNyMBN()) << "the window does not close over it";
    EXPECT_EQ(errors, QStringList({"window.mydetails.ok.nolongvalid.mpn"}));
    EXPECT_EQ(manager->actualexpense()->mpn, "07999999999");
    // Even the broadband number, which is valid, does not get the phone number past the check: the
    // refusal comes before either is stored.
    EXPECT_EQ(stored("billing_mobile_number"), "<none>");
    EXPECT_FALSE(fileWritten());
}

TEST_F(MyDetailsTest, APrepaidSimStoresItsBroadbandNumberAndNoPhoneNumber) {
    section->enterTab();
    retype(broadband, "07123456780");
    // Too short for a contract SIM. With a prepaid SIM it is neither refused nor stored, and the
    // phone number is cleared in the record and in the defaults.
    retype(phone, "0712");
    EXPECT_TRUE(section->leaveTab(true));
    EXPECT_EQ(manager->actualexpense()->mbn, "07123456780");
    EXPECT_EQ(manager->actualexpense()->mpn, "") << "a prepaid SIM has no phone number of its own";
    EXPECT_EQ(stored("billing_mobile_number"), "");
}

TEST_F(MyDetailsTest, TypingFormatsAUkNumberAndTheSimNumberIsTaken) {
    // A lone 7 cannot begin a number in the 07 form, so the field goes back to empty.
    retype(broadband, "7");
    EXPECT_EQ(broadband->text(), "");
    retype(broadband, "08");
    EXPECT_EQ(broadband->text(), "0");
    retype(broadband, "07a");
    EXPECT_EQ(broadband->text(), "07");

    section->setmsisdnfromsim("07");
    EXPECT_EQ(manager->actualexpense()->mbn, "07123456789") << "too short to be a number";
    // A number of full length from the SIM replaces the one in the record and is stored at once,
    // without entering or leaving the tab.
    section->setmsisdnfromsim("07111111111");
    EXPECT_EQ(manager->actualexpense()->mbn, "07111111111");
    EXPECT_EQ(stored("billing_mobile_broadband_number"), "07111111111");
}

// Uses the base fixture and so runs as es, where the 07 form does not apply.
TEST_F(SectionsTest, OutsideTheUkANumberFieldKeepsDigitsOnly) {
    manager->loadOnlyExpenses();
    MyDetailsSection section(
        MyDetailsSection::Services{model.defaults, *manager, passThrough, region(), model.folder.path()});
    auto* phone = section.findChild<QLineEdit*>("mpnTextField");
    QTest::keyClicks(phone, "55a1-2");
    EXPECT_EQ(phone->text(), "5512");
    // QLineEdit sends this on Return or when it loses focus. Neither happens here, so the test
    // emits it by hand.
    emit phone->editingFinished();
    // Four digits are stored as they are, and the window may still close: the eleven-digit rule is
    // not applied here.
    EXPECT_EQ(stored("billing_mobile_number"), "5512");
    EXPECT_TRUE(section.saveMPNyMBN());
    EXPECT_FALSE(QFile::exists(section.detailsFilePath())) << "only the UK's details go to the operator";
}

}  // namespace
