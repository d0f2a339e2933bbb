// What the messaging tells the user: the toast and usage record of each new
// message, the failure alert with or without the top-up link, the offline
// warning and its "don't show again" box, the question at quit and the
// operator's panels. Texts come out as "<key>" so each case shows the key it
// looked up.

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QSignalSpy>
#include <deque>
#include <vector>

#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "PultaroApp/sms/notices/PNSMSNotices.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using pn::sms::SmsAlert;
using pn::sms::SmsAlertAnswer;
using Choice = pn::sms::SmsNotices::PendingChoice;

// Each case builds a PNSMSNotices over fakes and checks what it leaves behind: toasts, stored
// records or alerts. A posted toast reaches the fixture's list only when the scheduler runs, while
// an alert is recorded inside the call that runs it. Cases for another subzone put a new
// PNSMSNotices over the same center, defaults and alert recorder, so stored values and recorded
// alerts carry over until a test clears them. The text lookup handed in wraps its key in angle
// brackets, which tells a looked-up text from one passed through as it stands.
QString marked(const QString& key) { return QLatin1Char('<') + key + QLatin1Char('>'); }

// Keeps every alert and answers each with the next scripted answer (the
// default one when the script has run out).
class RecordingSmsAlerts final : public pn::sms::SmsAlerts {
  public:
    // The alert is recorded before the script is consulted, so it counts as shown even when no
    // answer was prepared.
    SmsAlertAnswer runAlert(const SmsAlert& alert) override {
        shown.push_back(alert);
        if (answers.empty()) return {};
        const SmsAlertAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<SmsAlert> shown;
    // Used up from the front, one answer per alert; tests assign a new script just before the
    // calls it serves.
    std::deque<SmsAlertAnswer> answers;
};

const QString kTopUp = QStringLiteral("https://recargas.example.com/mx/");

class SmsNoticesTest : public testing::Test {
  protected:
    // Replaces the object under test and keeps everything it works with. The initialiser is
    // positional, so a change in the order of the Services fields has to be followed here and in
    // the top-up link test, which builds its own.
    void makeNotices(const QString& subZone) {
        notices = std::make_unique<PNSMSNotices>(PNSMSNotices::Services{
            center, defaults, scheduler.clock(), alerts, marked, subZone, [] { return kTopUp; }});
    }
    void SetUp() override {
        // The 456 ms past the whole second matter: the usage record test expects 1765000123000,
        // which shows that the time is cut to seconds before it is written in milliseconds.
        scheduler.fakeClock().setNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'765'000'123'456)));
        // Registered once, before the first PNSMSNotices exists, so it also hears those that
        // makeNotices builds later.
        center.addObserver(nullptr, kPNVislNotification, {},
                           [this](const platform::Notification& n) { toasts.push_back(n); });
        makeNotices(QStringLiteral("mx"));
    }

    // The order of the members counts: the center is built on the scheduler, and since destruction
    // runs backwards, the notices go before the objects they were handed.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    RecordingSmsAlerts alerts;
    std::vector<platform::Notification> toasts;
    std::unique_ptr<PNSMSNotices> notices;
};

TEST_F(SmsNoticesTest, EachNewMessageGetsItsOwnSmsToast) {
    const struct {
        const char* subZone;
        const char* messageKey;
    } cases[] = {
        {"mx", "sms.new.arrival.notification.msg"},
        {"ar", "sms.new.arrival.notification.msg"},
        {"GB", "kyrauk.sms.new.arrival.notification.msg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subZone);
        // The list belongs to the fixture, so without this the second subzone would start with the
        // two toasts of the first.
        toasts.clear();
        makeNotices(QString::fromLatin1(c.subZone));
        notices->showNewSMSNotification(QStringLiteral("Ana López"));
        // This sender has 17 characters. Its first 14 stay and three dots follow, 17 again in all,
        // while the 9 characters of "Ana López" pass whole.
        notices->showNewSMSNotification(QStringLiteral("+5215512345678901"));
        EXPECT_TRUE(toasts.empty()) << "posted soon, not at once";
        scheduler.runPending();
        // An ASSERT, because the lines below index both toasts.
        ASSERT_EQ(toasts.size(), 2u) << "two arrivals are not coalesced into one toast";
        const QVariantMap& first = toasts[0].userInfo;
        EXPECT_EQ(first.value(pn::kToastIdKey), kPNNewSMSToastId);
        EXPECT_EQ(first.value(pn::kToastCategoryKey), pn::kToastSMSCategory);
        EXPECT_EQ(first.value(pn::kToastTitleKey), marked("sms.new.arrival.notification.title"));
        EXPECT_EQ(first.value(pn::kToastMessageKey), marked(QString::fromLatin1(c.messageKey)));
        EXPECT_EQ(first.value(pn::kToastFromKey), QStringLiteral("Ana López"));
        EXPECT_FALSE(first.contains(pn::kToastImageKey));
        EXPECT_EQ(toasts[1].userInfo.value(pn::kToastFromKey), QStringLiteral("+5215512345678..."));
    }
}

// The toast window calls its sender back by name when the toast is clicked:
// the incoming mailbox then comes forward.
TEST_F(SmsNoticesTest, AClickOnTheToastReachesTheNoticesAsTheirSender) {
    makeNotices(QStringLiteral("mx"));
    // The spy has to be connected before the click is simulated, since it counts only what is
    // emitted after that.
    QSignalSpy clicked(notices.get(), &PNSMSNotices::newMessageToastClicked);
    notices->showNewSMSNotification(QStringLiteral("Ana López"));
    scheduler.runPending();
    ASSERT_EQ(toasts.size(), 1u);
    // The sender travels as a variant holding a QObject pointer. It must be the notices object
    // itself, or the call by name below would go to something else.
    auto* sender = toasts[0].sender.value<QObject*>();
    ASSERT_EQ(sender, notices.get());
    // The method is looked up at run time by its name and argument type. Renaming it or changing
    // its parameter still compiles, and only the false returned here would tell.
    ASSERT_TRUE(QMetaObject::invokeMethod(sender, "visualNotificationClicked", Q_ARG(QVariantMap, toasts[0].userInfo)));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(SmsNoticesTest, EachNewMessageAddsOneReceivedUsageRecordAfterThoseStored) {
    notices->showNewSMSNotification(QStringLiteral("Ana"));
    auto history = defaults.dictionary("KVPNSMSHistory");
    ASSERT_TRUE(history) << "the first message ever starts the records";
    ASSERT_EQ(history->size(), 1u);
    // Records are keyed by their number written as text, and the same number is repeated inside
    // the record as its identifier.
    const plist::Value& first = history->at("1");
    EXPECT_EQ(*first.find("KVPNID")->asString(), "1");
    EXPECT_EQ(*first.find("serviceID")->asString(), "90");
    EXPECT_EQ(*first.find("KVPNTimeStamp")->asString(), "1765000123000") << "whole seconds, in milliseconds";

    // Three more, sent ones among them (the accounting writes those): the next is "5".
    for (const char* number : {"2", "3", "4"})
        history->insert_or_assign(number, plist::Dictionary{{"KVPNID", number}, {"serviceID", "100"}});
    // Written back before the next arrival, which then finds four records and has to add its own
    // as the fifth without touching the others.
    defaults.set("KVPNSMSHistory", *history);
    notices->showNewSMSNotification(QStringLiteral("Ana"));
    history = defaults.dictionary("KVPNSMSHistory");
    ASSERT_EQ(history->size(), 5u);
    EXPECT_EQ(*history->at("5").find("serviceID")->asString(), "90");
    EXPECT_EQ(*history->at("2").find("serviceID")->asString(), "100") << "earlier records stay";
}

TEST_F(SmsNoticesTest, AFailedMessageOffersTheTopUpPageToPrepaidUsersOnly) {
    // Prepaid is the user's pay-and-go setting in subzone "es", the modem's flag elsewhere.
    const struct {
        const char* name;
        const char* subZone;
        // nullopt leaves the setting out of the defaults altogether, which is a different case
        // from storing false.
        std::optional<bool> payAndGo;
        // In "es" this flag must have no effect: with no setting and a prepaid modem, the last
        // case still expects the contract text.
        bool modemPrepaid;
        bool prepaid;
    } cases[] = {
        {"modem prepaid", "mx", std::nullopt, true, true},
        {"modem on contract", "mx", std::nullopt, false, false},
        {"the setting is not read outside es", "ar", true, false, false},
        {"es: the setting says prepaid", "es", true, false, true},
        {"es: the setting wins over the modem", "es", false, true, false},
        {"es: no setting", "es", std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.shown.clear();
        // The defaults outlive each case, so a value set by the one before would otherwise decide
        // the "no setting" case.
        defaults.remove("billing_is_pay_and_go");
        if (c.payAndGo) defaults.set("billing_is_pay_and_go", *c.payAndGo);
        makeNotices(QString::fromLatin1(c.subZone));
        notices->showErrorSMSNotification(c.modemPrepaid);
        ASSERT_EQ(alerts.shown.size(), 1u);
        const SmsAlert& alert = alerts.shown.front();
        EXPECT_EQ(alert.title, marked("error.invalid.response.cz.title"));
        EXPECT_EQ(alert.buttons, QStringList{marked("OK")});
        EXPECT_EQ(alert.icon, SmsAlert::Icon::AlwaysConnectedAlerts);
        // An empty text here means the alert has no "don't show again" box; a failure is reported
        // each time.
        EXPECT_TRUE(alert.suppressionText.isEmpty());
        // The prepaid wording is one sentence cut in three around the link, so it travels in the
        // accessory and the plain message stays empty. The contract wording is the reverse: a
        // message and no accessory.
        if (c.prepaid) {
            EXPECT_TRUE(alert.message.isEmpty());
            ASSERT_TRUE(alert.accessory);
            EXPECT_EQ(alert.accessory->before, marked("notification.sms.error.sending.prepay1"));
            EXPECT_EQ(alert.accessory->linkText, marked("notification.sms.error.sending.prepay1.recarga"));
            EXPECT_EQ(alert.accessory->link, QUrl(kTopUp));
            EXPECT_EQ(alert.accessory->after, marked("notification.sms.error.sending.prepay2"));
        } else {
            EXPECT_FALSE(alert.accessory);
            EXPECT_EQ(alert.message, marked("notification.sms.error.sending.no.prepay"));
        }
    }
}

TEST_F(SmsNoticesTest, OnlyAWebAddressOfTheRegionalDocumentBecomesTheTopUpLink) {
    const struct {
        const char* address;
        const char* link;  // "": the text without a link
    } cases[] = {
        {"https://recargas.example.com/ar/", "https://recargas.example.com/ar/"},
        {" http://recargas.example.com/?a=1 ", "http://recargas.example.com/?a=1"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"https://", ""},
        {"recargas.example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        alerts.shown.clear();
        // Built by hand because makeNotices always hands over kTopUp as the address.
        notices = std::make_unique<PNSMSNotices>(PNSMSNotices::Services{
            center, defaults, scheduler.clock(), alerts, marked, QStringLiteral("ar"),
            [address = QString::fromLatin1(c.address)] { return address; }});
        // True stands for a prepaid modem, which is what decides in "ar"; a contract user would
        // get no accessory to look at.
        notices->showErrorSMSNotification(true);
        ASSERT_EQ(alerts.shown.size(), 1u);
        // The accessory is there even for a refused address: the prepaid wording is still shown
        // and only its link is empty.
        ASSERT_TRUE(alerts.shown.front().accessory);
        EXPECT_EQ(alerts.shown.front().accessory->link, QUrl(QString::fromLatin1(c.link)));
    }
}

TEST_F(SmsNoticesTest, TheOfflineWarningComesUntilItsBoxIsTicked) {
    notices->showOfflineMessageWarnning(true);
    EXPECT_TRUE(alerts.shown.empty()) << "a ready modem sends: nothing to warn about";

    // The first answer leaves the box unticked and the second ticks it, so the first two warnings
    // appear and the third call must stay silent.
    alerts.answers = {{0, false}, {0, true}};
    notices->showOfflineMessageWarnning(false);
    notices->showOfflineMessageWarnning(false);
    ASSERT_EQ(alerts.shown.size(), 2u) << "an unticked box warns again";
    const SmsAlert& alert = alerts.shown.front();
    EXPECT_EQ(alert.title, marked("sms.offline.sms.title"));
    EXPECT_EQ(alert.message, marked("sms.offline.sms.msg"));
    EXPECT_EQ(alert.buttons, QStringList{marked("OK")});
    EXPECT_EQ(alert.suppressionText, marked("window.alert.dont.ask.text"));
    // The tick is kept in the defaults, not in the notices object, so it also holds for an object
    // built later.
    EXPECT_EQ(defaults.boolean("SkipOfflineMessageWarning"), true);

    notices->showOfflineMessageWarnning(false);
    EXPECT_EQ(alerts.shown.size(), 2u) << "no warning once the box was ticked";

    // Clearing the stored tick brings the warning back; without it the "gb" case would show
    // nothing. This subzone has its own message text.
    defaults.remove("SkipOfflineMessageWarning");
    makeNotices(QStringLiteral("gb"));
    notices->showOfflineMessageWarnning(false);
    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown.back().message, marked("sms.offline.sms.msg.uk"));
}

TEST_F(SmsNoticesTest, TheQuestionAtQuitMapsItsThreeButtonsToTheChoices) {
    const struct {
        SmsAlertAnswer answer;
        Choice choice;
    } cases[] = {
        {{0, false}, Choice::Keep},
        {{1, false}, Choice::MakeDrafts},
        {{2, false}, Choice::Delete},
    };
    for (const auto& c : cases) {
        alerts.answers = {c.answer};
        EXPECT_EQ(notices->showPendingMessageWarnning(), c.choice) << "button " << c.answer.button;
    }
    // The recorder is not cleared between the cases, so the three questions add up here and the
    // first stands for all of them.
    ASSERT_EQ(alerts.shown.size(), 3u);
    const SmsAlert& alert = alerts.shown.front();
    EXPECT_EQ(alert.title, marked("sms.pending.sms.title"));
    EXPECT_EQ(alert.message, marked("sms.pending.sms.msg"));
    // The answer is an index into this list: 0 leaves the messages queued, 1 makes drafts, 2
    // deletes. Reordering the labels without changing the mapping would give a click another
    // meaning.
    EXPECT_EQ(alert.buttons, (QStringList{marked("sms.pending.leave.button.label"),
                                          marked("sms.pending.draft.button.label"),
                                          marked("sms.pending.delete.button.label")}))
        << "keeping them queued is the default";
    EXPECT_EQ(alert.icon, SmsAlert::Icon::AlwaysConnectedAlerts);
}

TEST_F(SmsNoticesTest, TheOperatorsTextsAreShownAsTheyStand) {
    // Format markers and markup in a message's text reach the panel untouched.
    const QString text = QStringLiteral("Saldo %@ %1 %d <b>50%</b> en www.example.com");
    notices->showSpecialSMSAlert(text);
    // With true as the last argument the first one is a strings key and is looked up for the
    // title. The special alert takes no title and uses its own key.
    notices->showFlashMessage(QStringLiteral("carrier.info.title.latam"), text, true);
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[0].title, marked("carrier.sms.alert.title"));
    EXPECT_EQ(alerts.shown[1].title, marked("carrier.info.title.latam"));
    for (const SmsAlert& panel : alerts.shown) {
        EXPECT_EQ(panel.message, text);
        // Only the operator's panels may turn addresses in the text into links; the next test
        // holds the opposite for other senders.
        EXPECT_TRUE(panel.linksInMessage);
        EXPECT_EQ(panel.buttons, QStringList{marked("button.label.accept")});
        EXPECT_EQ(panel.icon, SmsAlert::Icon::Application);
    }
}

TEST_F(SmsNoticesTest, AFlashFromAnyoneElseShowsItsSenderAsItStandsAndNoLinks) {
    const QString text = QStringLiteral("Gane un premio en www.example.com");
    // A sender named like a strings key, and a number.
    for (const QString& sender :
         {QStringLiteral("carrier.info.title.latam"), QStringLiteral("+5215512345678")}) {
        alerts.shown.clear();
        notices->showFlashMessage(sender, text, false);
        ASSERT_EQ(alerts.shown.size(), 1u) << qPrintable(sender);
        // The first sender is spelled exactly like the operator's title key. Were it looked up,
        // anyone choosing that name would get the operator's title.
        EXPECT_EQ(alerts.shown[0].title, sender) << "never looked up";
        EXPECT_EQ(alerts.shown[0].message, text);
        EXPECT_FALSE(alerts.shown[0].linksInMessage) << qPrintable(sender);
        EXPECT_EQ(alerts.shown[0].buttons, QStringList{marked("button.label.accept")});
    }
}

}  // namespace
