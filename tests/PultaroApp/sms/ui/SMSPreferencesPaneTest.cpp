// The SMS preferences pane: the own message centre keeps a leading "+" and
// digits only, as typed or pasted; the delivery choice is stored on the
// next turn and announced; the switch and the number reach the defaults the
// pipeline reads; the region decides the layout and, in the German zones,
// starts the own number at the centre in force.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "PultaroApp/sms/ui/MessageCentreNumberFilter.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// The plus counts only as the very first character of the raw text, before anything is dropped,
// and a digit means ASCII 0 to 9. So "++52 1" keeps its first plus, loses the second and the
// space, and becomes "+521".
TEST(MessageCentreNumberFilterTest, KeepsALeadingPlusAndTheDigits) {
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {"", ""},
        {"+34 600-12-34", "+346001234"},
        {"600 123 456", "600123456"},
        {"(55) 5555.0000", "5555550000"},
        {"+", "+"},
        {"++52 1", "+521"},
        {" +52", "52"},           // the plus is not the first character
        {"54+911", "54911"},      // a plus inside goes
        {"*111#", "111"},         // service codes are not message centres
        {"abc", ""},
        {"\u0665\u0665+52", "52"},  // other scripts' digits are not dialled
        {"\uff15\uff12", ""},
    };
    // The typed text is printed with a failure, as the rows have no names, and a failed row does
    // not stop those after it.
    for (const auto& c : cases) EXPECT_EQ(pn::sms::filteredMessageCentreNumber(c.typed), c.kept) << c.typed.toStdString();
}

// Answers with the two strings given at construction, so a test can place the pane in any region
// without operator files.
class TestRegional final : public KVRegionalQueries {
  public:
    TestRegional(QString zone, QString subzone) : zone_(std::move(zone)), subzone_(std::move(subzone)) {}
    QString zone() const override { return zone_; }
    QString subZone() const override { return subzone_; }

  protected:
    // With no document to read, the regional differences seen in these tests come from the zone
    // and subzone alone.
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return nullptr; }

  private:
    QString zone_;
    QString subzone_;
};

class SMSPreferencesPaneTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "sms_preferences_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
        // What the pipeline registers before any pane opens.
        defaults.registerDefaults({{PNSMSAlwaysAskDeliveryNotification.toStdString(), false},
                                   {PNSMSUseCustomSMSC.toStdString(), false},
                                   {PNSMSCustomSMSC.toStdString(), ""}});
    }

    // The two callbacks give the centre in force and the text for a key. The centre is written
    // with spaces on purpose, so that storing it shows the filter at work, and the brackets mark a
    // text as looked up. The region is passed by reference, and the callers keep it alive longer
    // than the pane.
    std::unique_ptr<KVSMSPreferencesController> makePane(const TestRegional& regional) {
        return std::make_unique<KVSMSPreferencesController>(KVSMSPreferencesController::Services{
            defaults, notifications, scheduler, regional, [] { return QStringLiteral("+49 172 0000"); },
            [](const QString& key) { return QStringLiteral("[%1]").arg(key); }});
    }
    // A missing part is reported by name and null is returned. EXPECT is used because ASSERT needs
    // a function that returns void, so a caller that goes on to use the null pointer will crash
    // after the report.
    template <typename T>
    static T* part(const QWidget& pane, const char* name) {
        T* found = pane.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // "(none)" stands for a key with neither a stored nor a registered value, which keeps that
    // case apart from an empty number.
    std::string stored(const QString& key) const { return defaults.string(key.toStdString()).value_or("(none)"); }
    bool storedFlag(const QString& key) const { return defaults.boolean(key.toStdString()).value_or(false); }

    // The scheduler comes before the notification centre, which is built on it: members are built
    // in this order and destroyed in reverse.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    const TestRegional mexico{QStringLiteral("latam"), QStringLiteral("mx")};
};

TEST_F(SMSPreferencesPaneTest, TheOwnCentreTakesOnlyAPlusAndDigitsAsTheUserTypes) {
    auto pane = makePane(mexico);
    auto* centre = part<QCheckBox>(*pane, "centerButton");
    auto* number = part<QLineEdit>(*pane, "editText");
    EXPECT_FALSE(number->isEnabled()) << "no own centre yet";

    // click() acts as a user's press and emits the signals. This switch is stored at once, without
    // running the scheduler, unlike the delivery choice.
    centre->click();
    EXPECT_TRUE(storedFlag(PNSMSUseCustomSMSC));
    // A disabled field would ignore the keys below, so the test stops here if the switch did not
    // enable it.
    ASSERT_TRUE(number->isEnabled());
    // The space, the hyphen and the letter are dropped as they arrive, which leaves "+52555".
    QTest::keyClicks(number, QStringLiteral("+52 55-5a"));
    EXPECT_EQ(number->text(), QStringLiteral("+52555"));
    EXPECT_EQ(stored(PNSMSCustomSMSC), "+52555");

    // A paste in the middle: the cursor stays after what was inserted.
    number->setCursorPosition(3);
    // Position 3 is just after "+52". Of the five characters inserted only "1" and "2" stay, so
    // the cursor ends at 3 + 2 = 5 and not at 8.
    number->insert(QStringLiteral(" 1-2 "));
    EXPECT_EQ(number->text(), QStringLiteral("+5212555"));
    EXPECT_EQ(number->cursorPosition(), 5);
    EXPECT_EQ(stored(PNSMSCustomSMSC), "+5212555");

    // Emptying the field must reach the defaults too, or "+5212555" would remain the stored
    // centre.
    number->selectAll();
    QTest::keyClick(number, Qt::Key_Backspace);
    EXPECT_EQ(stored(PNSMSCustomSMSC), "");

    centre->click();
    EXPECT_FALSE(storedFlag(PNSMSUseCustomSMSC));
    EXPECT_FALSE(number->isEnabled());
}

TEST_F(SMSPreferencesPaneTest, TheDeliveryChoiceIsStoredOnTheNextTurnAndAnnounced) {
    QList<QVariant> senders;
    QObject receiver;
    // No sender is named, so the notifications of every pane made in this test are counted, not
    // just those of the first.
    notifications.addObserver(&receiver, NotificationSMSPreferencesChanged, {},
                              [&](const platform::Notification& note) { senders.append(note.sender); });
    auto pane = makePane(mexico);
    auto* ask = part<QRadioButton>(*pane, "deliveryAskPerMessage");
    auto* always = part<QRadioButton>(*pane, "deliveryAlways");
    // The group is found by type alone under the matrix. Its ids are the tags that tell the two
    // choices apart.
    auto* group = part<QWidget>(*pane, "deliveryMatrix")->findChild<QButtonGroup*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->id(ask), KVSMSPreferencesController::kAskPerMessageTag);
    EXPECT_EQ(group->id(always), KVSMSPreferencesController::kAlwaysTag);
    EXPECT_TRUE(ask->isChecked());
    EXPECT_TRUE(senders.isEmpty()) << "opening the pane changes nothing";

    always->click();
    EXPECT_FALSE(storedFlag(PNSMSAlwaysAskDeliveryNotification)) << "not before the next turn";
    EXPECT_TRUE(senders.isEmpty());
    scheduler.runPending();
    // Under this key true means the Always button and false means asking per message, which the
    // key's name does not make plain.
    EXPECT_TRUE(storedFlag(PNSMSAlwaysAskDeliveryNotification));
    ASSERT_EQ(senders.size(), 1);
    EXPECT_EQ(senders[0].value<QObject*>(), pane.get());

    // Reopened, the pane shows what is stored.
    pane = makePane(mexico);
    // The buttons found earlier went with the old pane when it was replaced, so each part is
    // looked up again.
    EXPECT_TRUE(part<QRadioButton>(*pane, "deliveryAlways")->isChecked());
    part<QRadioButton>(*pane, "deliveryAskPerMessage")->click();
    scheduler.runPending();
    EXPECT_FALSE(storedFlag(PNSMSAlwaysAskDeliveryNotification));
    // The list is never cleared, so 2 means exactly one more announcement since the first.
    EXPECT_EQ(senders.size(), 2);

    // A pane closed before the turn stores nothing.
    part<QRadioButton>(*pane, "deliveryAlways")->click();
    // The choice is still waiting for its turn when the pane is destroyed. The turn runs all the
    // same, and must neither use the dead pane nor turn the stored false into true.
    pane.reset();
    scheduler.runPending();
    EXPECT_FALSE(storedFlag(PNSMSAlwaysAskDeliveryNotification));
    EXPECT_EQ(senders.size(), 2);
}

// Both the zone and the subzone count: the Tarvo row shares Mexico's zone, yet drops the
// explanation and starts the own centre as the German zones do.
TEST_F(SMSPreferencesPaneTest, TheRegionDecidesTheLayoutAndTheGermanZonesStartTheOwnCentre) {
    const struct {
        const char* name;
        QString zone;
        QString subzone;
        std::string ownBefore;  // empty: none stored
        bool explanation;
        std::string ownAfter;
    } cases[] = {
        {"Mexico", "latam", "mx", "", true, ""},
        {"United Kingdom", "kyrauk", "GB", "", false, ""},
        {"German zone", "rovidu", "de", "", false, "+491720000"},
        {"German zone, own centre kept", "rovidu", "de", "+4917299", false, "+4917299"},
        {"Tarvo", "latam", "tarvo", "", false, "+491720000"},
    };
    // Set by the Mexico row, the only one with the explanation, which therefore has to come first.
    // Until then it is -1, and no label could be placed above that.
    int fullCentreY = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one set of defaults, so a centre stored by a German row would otherwise
        // pass for the next row's own number. Removing it brings back the registered empty string.
        defaults.remove(PNSMSCustomSMSC.toStdString());
        if (!c.ownBefore.empty()) defaults.set(PNSMSCustomSMSC.toStdString(), c.ownBefore);
        const TestRegional regional(c.zone, c.subzone);
        auto pane = makePane(regional);
        // Gives the pane its size and lays it out without showing it, so that the positions
        // compared below are real.
        pane->adjustSize();
        EXPECT_EQ(pane->showsExplanation(), c.explanation);
        EXPECT_TRUE(pane->showSMSCText());
        EXPECT_EQ(part<QLabel>(*pane, "infoText")->isHidden(), !c.explanation);
        for (const char* name : {"centerText", "deliveryText", "useFollowingText", "centerButton", "editText"})
            EXPECT_FALSE(part<QWidget>(*pane, name)->isHidden()) << name;
        // In the rows that start from the centre in force, "+49 172 0000" is stored filtered, as
        // "+491720000". A number that was already there, "+4917299", is left alone.
        EXPECT_EQ(stored(PNSMSCustomSMSC), c.ownAfter);
        EXPECT_EQ(part<QLineEdit>(*pane, "editText")->text().toStdString(), c.ownAfter);
        // The label's corner is converted to the pane's coordinates, so the comparison holds
        // whatever containers lie between them.
        const int centreY = part<QWidget>(*pane, "centerText")->mapTo(pane.get(), QPoint()).y();
        if (c.explanation)
            fullCentreY = centreY;
        else
            EXPECT_LT(centreY, fullCentreY) << "the controls move up";
    }
}

// makePane's lookup returns the key in brackets, so a text that does not start with "[" was
// written in the code or left empty. The search goes through all levels and includes hidden parts.
TEST_F(SMSPreferencesPaneTest, EveryLabelComesFromTheStringsTables) {
    auto pane = makePane(mexico);
    for (const QLabel* label : pane->findChildren<QLabel*>())
        EXPECT_TRUE(label->text().startsWith(QLatin1Char('['))) << label->objectName().toStdString();
    for (const QAbstractButton* button : pane->findChildren<QAbstractButton*>())
        EXPECT_TRUE(button->text().startsWith(QLatin1Char('['))) << button->objectName().toStdString();
}

}  // namespace
