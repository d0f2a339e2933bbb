// Connection attempts with fake devices: ordered lists whose requests fail
// later or at once, cancel, the Wi-Fi password retry, a device pulled during
// an attempt, and the connection-log lines.

#include "NetworkManagerTestSupport.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/regional/profiles/KVProfileManagerNotifications.h"

using namespace nmtest;

namespace {

// Held as std::string because notes() is compared with vectors of std::string. The tests expect
// this one notification for a cancel, for a refusal and for a list that runs out of requests.
const std::string kCanceled = KVConnectionCanceledByUserNotification.toStdString();

class NetworkManagerAttempts : public NetworkManagerTest {
  protected:
    // A modem in the WWAN slot and three profiles "A", "B", "C" in that order.
    std::shared_ptr<FakeWWANDevice> modemWithThreeProfiles() {
        // The order of these calls matters: the tests pick requests by position, so rows().at(0)
        // is "A", at(1) is "B" and at(2) is "C".
        profiles_.add(QStringLiteral("A"));
        profiles_.add(QStringLiteral("B"));
        profiles_.add(QStringLiteral("C"));
        return plug<FakeWWANDevice>();
    }
    // Keeps every value `actualProfile` takes, in order.
    void followActualProfile() {
        // The value is read back from the manager while the signal is being delivered, so this has
        // to be attached before the attempt starts; otherwise the change to the first profile is
        // missed.
        QObject::connect(&manager(), &KVNetworkManager::actualProfileChanged,
                         [this] { actualProfiles_.append(manager().actualProfile()); });
    }
    QStringList actualProfiles_;
};

}  // namespace

// Each request goes out only after the one before has failed: A and B fail after kAnswerDelay, C
// succeeds, and the wait has to cover all three answers in a row.
TEST_F(NetworkManagerAttempts, OrderedAttemptMovesOnAfterTwoFailuresAndSucceedsOnTheThird) {
    auto modem = modemWithThreeProfiles();
    // Set only so that the check below means something: a single attempt puts this IMSI into its
    // request, while a list must leave it out even though the modem has one.
    modem->imsiText = QStringLiteral("214070000000001");
    modem->outcomes = {Outcome::FailLater, Outcome::FailLater, Outcome::Succeed};
    followActualProfile();

    EXPECT_EQ(manager().connectToProfiles(rows()), 1);
    EXPECT_TRUE(manager().connecting());
    wait(std::chrono::seconds(5));

    EXPECT_EQ(namesOf(modem->requests), (QStringList{"A", "B", "C"}));
    for (const QVariantMap& request : modem->requests) EXPECT_FALSE(request.contains("imsi")) << "lists add no IMSI";
    // Toasts are queued: each follows the notification posted at once.
    EXPECT_EQ(notes(), (std::vector<std::string>{"KVNextTryConnectionProcess B", "toast A: toast.error.connection",
                                                 "KVNextTryConnectionProcess C", "toast B: toast.error.connection"}));
    // Compared whole, so a repeated name or an empty value between two attempts would fail the
    // test as well as a missing one.
    EXPECT_EQ(actualProfiles_, (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(manager().connecting());
    // The technology outlives the attempt when it succeeds, as it now names what carries the
    // connection; a list whose requests all fail leaves it empty.
    EXPECT_EQ(manager().connectingTechnology(), "WWAN");
    EXPECT_EQ(manager().actualProfile(), "C");
    EXPECT_TRUE(manager().orderedProfiles().isEmpty());
    EXPECT_TRUE(logged("WWAN connection established"));
    EXPECT_TRUE(logged("Error conectando: 0-(null)")) << "the modem sends no error";
}

// After A and B the next profile is announced; after C there is none, so the cancel notification
// takes that place. It is posted directly and therefore still comes before the toast of C, which
// is queued.
TEST_F(NetworkManagerAttempts, OrderedAttemptWhoseRequestsAllFailEndsOnceAfterTheLastToast) {
    auto modem = modemWithThreeProfiles();
    // The script in `outcomes` is left empty, so each request falls back to `otherwise` and fails
    // through the delegate.
    modem->otherwise = Outcome::FailLater;

    EXPECT_EQ(manager().connectToProfiles(rows()), 1);
    wait(std::chrono::seconds(5));

    EXPECT_EQ(notes(), (std::vector<std::string>{"KVNextTryConnectionProcess B", "toast A: toast.error.connection",
                                                 "KVNextTryConnectionProcess C", "toast B: toast.error.connection",
                                                 kCanceled, "toast C: toast.error.connection"}));
    EXPECT_EQ(count(kCanceled), 1u);
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "");
    EXPECT_EQ(manager().actualProfile(), "");
    EXPECT_EQ(manager().orderNumber(), 0);
}

// A device that fails at once sends no callback: the list moves on by itself
// instead of staying in "connecting".
struct AtOnceCase {
    // Becomes the last part of the generated test's name, so it must be unique and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    std::deque<Outcome> outcomes;
    // What connectToProfiles returns before any delayed answer has come: 1 when some request got
    // under way, -1 when each one failed at once.
    int answer;
    // The profiles the modem is asked for, in order. In a case that succeeds the last one is also
    // the profile that must end up as the actual one.
    QStringList tried;
    // One toast for each failed request, whether it failed at once or later: three tried with the
    // last succeeding gives 2, three tried in vain gives 3.
    std::size_t toasts;
    bool succeeded;
};

class RequestsFailingAtOnce : public NetworkManagerAttempts, public testing::WithParamInterface<AtOnceCase> {};

TEST_P(RequestsFailingAtOnce, MoveTheListOn) {
    const AtOnceCase& c = GetParam();
    auto modem = modemWithThreeProfiles();
    modem->outcomes = c.outcomes;

    // The return value tells only how the list began. In "LaterThenTheRestAtOnce" A is still
    // waiting for its answer when the call returns, so it is 1 although B and C then fail at once
    // and nothing connects.
    EXPECT_EQ(manager().connectToProfiles(rows()), c.answer);
    wait(std::chrono::seconds(5));

    EXPECT_EQ(namesOf(modem->requests), c.tried);
    EXPECT_EQ(toasts().size(), c.toasts);
    EXPECT_EQ(count(kCanceled), c.succeeded ? 0u : 1u);
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), c.succeeded ? "WWAN" : "");
    EXPECT_EQ(manager().actualProfile(), c.succeeded ? c.tried.back() : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestsFailingAtOnce,
    testing::Values(
        AtOnceCase{"FirstAtOnceSecondSucceeds", {Outcome::FailAtOnce, Outcome::Succeed}, 1, {"A", "B"}, 1, true},
        AtOnceCase{"LaterThenAtOnceThenSucceeds",
                   {Outcome::FailLater, Outcome::FailAtOnce, Outcome::Succeed}, 1, {"A", "B", "C"}, 2, true},
        AtOnceCase{"AllAtOnce",
                   {Outcome::FailAtOnce, Outcome::FailAtOnce, Outcome::FailAtOnce}, -1, {"A", "B", "C"}, 3, false},
        AtOnceCase{"LaterThenTheRestAtOnce",
                   {Outcome::FailLater, Outcome::FailAtOnce, Outcome::FailAtOnce}, 1, {"A", "B", "C"}, 3, false}),
    [](const testing::TestParamInfo<AtOnceCase>& param) { return std::string(param.param.name); });

// The fake modem reacts to the stop by scheduling the failure for a later turn. The checks before
// wait() therefore see the state between the cancel and the failure, with the cancel flag still
// up; those after it see the failure handled and the flag consumed.
TEST_F(NetworkManagerAttempts, CancelDuringAnOrderedWWANAttemptEndsItWithoutToast) {
    auto modem = modemWithThreeProfiles();
    // Keeps A pending without a timed answer, so the cancel falls in the middle of the attempt and
    // the stop alone brings it to an end.
    modem->outcomes = {Outcome::NeverAnswer};
    ASSERT_EQ(manager().connectToProfiles(rows()), 1);

    manager().notifyCancelStartConnection();
    EXPECT_EQ(modem->stops, 1);
    EXPECT_FALSE(manager().connecting());
    EXPECT_TRUE(manager().isCancelConnectionProcess());
    wait();

    EXPECT_EQ(namesOf(modem->requests), QStringList{"A"}) << "nothing more is tried";
    EXPECT_EQ(notes(), std::vector<std::string>{kCanceled});
    EXPECT_FALSE(manager().isCancelConnectionProcess());
    EXPECT_EQ(manager().actualProfile(), "");
    EXPECT_EQ(manager().connectingTechnology(), "WWAN") << "kept after a cancelled list";
    EXPECT_TRUE(manager().orderedProfiles().isEmpty());
    EXPECT_TRUE(logged("WWAN user cancel connection"));
    EXPECT_TRUE(logged("Error conectando: 0-(null)"));
}

// The counterpart of the cancelled list: the same single notification, but another log line, and
// the connecting technology is cleared instead of kept.
TEST_F(NetworkManagerAttempts, CancelDuringASingleWWANAttemptEndsItWithoutToast) {
    auto modem = modemWithThreeProfiles();
    modem->outcomes = {Outcome::NeverAnswer};
    ASSERT_EQ(manager().connectToProfile(rows().at(1).toMap()), 1);
    EXPECT_EQ(manager().actualProfile(), "B");

    manager().notifyCancelStartConnection();
    wait();

    // An ordinary failure of a single attempt posts KVProfilesDefaultChanged and a toast;
    // comparing the whole vector shows that a cancel brings neither.
    EXPECT_EQ(notes(), std::vector<std::string>{kCanceled}) << "no toast, no default-profile change";
    EXPECT_TRUE(logged("Connection canceled by the user "));
    EXPECT_FALSE(logged("Connection failed"));
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().actualProfile(), "");
    EXPECT_EQ(manager().connectingTechnology(), "");
}

// A cancel that no failure consumed (the attempt had already ended) must not
// turn the next attempt's failure into a cancellation.
TEST_F(NetworkManagerAttempts, ACancelLeftOverDoesNotReachTheNextAttempt) {
    auto modem = modemWithThreeProfiles();
    modem->outcomes = {Outcome::Succeed, Outcome::FailLater};
    ASSERT_EQ(manager().connectToProfile(rows().at(0).toMap()), 1);
    // Lets A succeed, which empties the fake's pending attempt. A stop after that schedules no
    // failure, so nothing consumes the cancel flag and it is still up when B is requested.
    wait();
    manager().notifyCancelStartConnection();  // too late: already connected
    EXPECT_TRUE(manager().isCancelConnectionProcess());

    ASSERT_EQ(manager().connectToProfile(rows().at(1).toMap()), 1);
    // Starting the new attempt is what clears the flag. Checked before wait(), so the failure of
    // B, which comes later, cannot be what cleared it.
    EXPECT_FALSE(manager().isCancelConnectionProcess());
    wait();

    EXPECT_EQ(notes(), (std::vector<std::string>{KVProfilesDefaultChanged.toStdString(), "toast B: toast.error.connection"}));
    EXPECT_TRUE(logged("Connection failed"));
}

// The link came up before the stop reached the device: the success of the
// cancelled attempt is not taken, its link goes down and the attempt ends as
// cancelled, for a single request and within a list.
class LateSuccessOfACancelledAttempt : public NetworkManagerAttempts, public testing::WithParamInterface<bool> {};

// Runs once with a single request for A and once with the list A, B, C; both must end in the same
// state, and in the list B and C must not be tried.
TEST_P(LateSuccessOfACancelledAttempt, IsNotTaken) {
    const bool ordered = GetParam();
    auto modem = modemWithThreeProfiles();
    modem->outcomes = {Outcome::NeverAnswer};
    ASSERT_EQ(ordered ? manager().connectToProfiles(rows()) : manager().connectToProfile(rows().at(0).toMap()), 1);
    manager().notifyCancelStartConnection();
    // Overtakes the failure that the stop has queued. This call takes the pending attempt and
    // reports success; when the queued answer(false) runs during wait(), it finds nothing pending
    // and returns, so the manager hears of the success alone.
    modem->answer(true);
    wait();

    EXPECT_EQ(notes(), std::vector<std::string>{kCanceled});
    EXPECT_FALSE(manager().isCancelConnectionProcess());
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().actualProfile(), "");
    // The fake raises its link before it reports the success, so a link that is down here shows
    // that the manager had it taken down.
    EXPECT_FALSE(modem->hasActiveLink()) << "the link the user cancelled goes down";
    EXPECT_FALSE(logged("WWAN connection established"));
    EXPECT_EQ(namesOf(modem->requests), QStringList{"A"});
    EXPECT_TRUE(manager().orderedProfiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Requests, LateSuccessOfACancelledAttempt, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Ordered" : "Single");
                         });

// The script gives two attempts on the same row. The first is answered with -1 and no callback, so
// the manager must be back at rest without any wait; the second shows that nothing of the first is
// in the way.
TEST_F(NetworkManagerAttempts, SingleAttemptAddsTheIMSIAndFollowsTheDevicesAnswer) {
    auto modem = modemWithThreeProfiles();
    modem->imsiText = QStringLiteral("214070000000001");
    modem->outcomes = {Outcome::FailAtOnce, Outcome::Succeed};

    EXPECT_EQ(manager().connectToProfile(rows().at(2).toMap()), -1);
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().actualProfile(), "");
    EXPECT_TRUE(notes().empty()) << "a single attempt that fails at once posts nothing";

    EXPECT_EQ(manager().connectToProfile(rows().at(2).toMap()), 1);
    EXPECT_EQ(modem->requests.back().value("imsi").toString(), "214070000000001");
    EXPECT_TRUE(manager().connecting());
    EXPECT_EQ(manager().actualProfile(), "C");
    wait();
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "WWAN");
    EXPECT_EQ(manager().actualProfile(), "C");
}

TEST_F(NetworkManagerAttempts, AWWANRequestForAProfileThatIsGoneIsRefusedQuietly) {
    auto modem = modemWithThreeProfiles();
    // Copied before the profile is erased, so the request still names "A" while the profile list
    // no longer has it. The answer is 0, as for a device's refusal, but the modem is not asked and
    // no cancel notification is posted.
    const QVariantMap request = rows().at(0).toMap();
    profiles_.list.erase(profiles_.list.begin());

    EXPECT_EQ(manager().connectToProfile(request), 0);
    EXPECT_TRUE(modem->requests.empty());
    EXPECT_TRUE(notes().empty());
    EXPECT_FALSE(manager().connecting());
}

// The modem asks for the password of a profile whose request says so. The
// answer for a profile whose stored password was lost is kept: its next
// connect asks nothing and dials with it. A profile that always asks keeps
// nothing; a stored password is never asked for.
TEST_F(NetworkManagerAttempts, AProfileThatLostItsPasswordAsksOnlyAtItsNextConnect) {
    profiles_.add(QStringLiteral("Lost")).subProfile()->setAskPasswordOnce(true);
    profiles_.add(QStringLiteral("Asking")).subProfile()->setAskPassword(true);
    profiles_.add(QStringLiteral("Stored")).subProfile()->setPassword(QStringLiteral("clave"));
    auto modem = plug<FakeWWANDevice>();
    delegate_.typedPassword = QStringLiteral("tecleada");
    const struct {
        const char* name;
        // One entry for each prompt in both connects together: "Lost" asks at the first only,
        // "Asking" at each, "Stored" at neither.
        std::vector<std::string> questions;  // over two connects
        std::string passwordAfter;
    } cases[] = {
        {"Lost", {"delegate.passwordForProfile Lost"}, "tecleada"},
        {"Asking", {"delegate.passwordForProfile Asking", "delegate.passwordForProfile Asking"}, ""},
        {"Stored", {}, "clave"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the prompts of the case before, which would otherwise be counted in this one.
        calls_.clear();
        for (int connect = 0; connect < 2; ++connect) {
            QVariantMap row;
            // The row is looked up again for each connect, so the second request is made from the
            // profile as the first connect left it, with an answer kept from the prompt included.
            for (const QVariant& each : rows())
                if (each.toMap().value(QStringLiteral("name")) == c.name) row = each.toMap();
            ASSERT_EQ(manager().connectToProfile(row), 1);
            wait(std::chrono::seconds(1));
            EXPECT_TRUE(modem->hasActiveLink());
            // Takes the link down so that the next connect has to raise it again; otherwise the
            // check above would pass on the link of the earlier one.
            modem->disconnect();
        }
        EXPECT_EQ(calls_.callsStartingWith("delegate.passwordForProfile"), c.questions);
        EXPECT_EQ(profiles_.profileFromName(c.name)->subProfile()->password().toStdString(), c.passwordAfter);
        // The fake records the request as it arrives, before any prompt, with the password in
        // encoded form. For "Lost" the typed password can thus show only in the second request,
        // which is why each case connects twice.
        EXPECT_EQ(pn::ObfuscatedPassword::defaultDecode(
                      modem->requests.back().value(QStringLiteral("password")).toString().toStdString()),
                  c.passwordAfter)
            << "what the last connect dialled with";
    }
}

class WiFiPasswordRetry : public NetworkManagerAttempts {
  protected:
    void SetUp() override {
        NetworkManagerAttempts::SetUp();
        wifi_ = plug<FakeWiFiDevice>();
        // Setting this switches the fake from its script of outcomes to checking passwords. As the
        // stored "old" differs from "right", the first join fails with kWrongPassword unless a
        // test changes either.
        wifi_->correctPassword = QStringLiteral("right");
        wifi_->storedPassword = QStringLiteral("old");
    }
    QVariantMap home(int securityType = 3) { return wifiRow(QStringLiteral("Home"), 4, securityType, wifi_.get()); }
    std::shared_ptr<FakeWiFiDevice> wifi_;
};

// The joins run "old", "wrong", "wrong". The fake has a stored password throughout, so it prompts
// only because the network was marked after each of the first two failures; the third failure is
// shown instead of retried. That makes three requests but two prompts.
TEST_F(WiFiPasswordRetry, AWrongPasswordIsAskedForTwiceMoreThenTheToastShows) {
    delegate_.typedPassword = QStringLiteral("wrong");
    ASSERT_EQ(manager().connectToProfile(home()), 1);
    EXPECT_TRUE(manager().connecting());
    wait(std::chrono::seconds(5));

    EXPECT_EQ(wifi_->requests.size(), 3u) << "the stored password and two typed ones";
    EXPECT_EQ(calls_.callsStartingWith("delegate.passwordForProfile"),
              (std::vector<std::string>{"delegate.passwordForProfile Home", "delegate.passwordForProfile Home"}));
    EXPECT_EQ(manager().passwordRetryCount(), 3);
    EXPECT_EQ(notes(), (std::vector<std::string>{KVProfilesDefaultChanged.toStdString(), "toast Home: "}));
    EXPECT_EQ(calls_.callsStartingWith("toasts."),
              std::vector<std::string>{"toasts.errorNotificationForError Home CWErrorDomain/-3924"});
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "");
}

// The first join fails with "old" and the prompt then supplies "right", which gives two requests.
// The failure in between is absorbed by the retry, hence no notification at all.
TEST_F(WiFiPasswordRetry, TheRightPasswordOnRetryConnects) {
    delegate_.typedPassword = QStringLiteral("right");
    ASSERT_EQ(manager().connectToProfile(home()), 1);
    wait(std::chrono::seconds(5));

    EXPECT_EQ(wifi_->requests.size(), 2u);
    EXPECT_TRUE(notes().empty());
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "WI-FI");
    EXPECT_EQ(manager().actualProfile(), "Home");
    EXPECT_TRUE(logged("WiFi connection established"));
}

TEST_F(WiFiPasswordRetry, DecliningThePasswordPromptCancels) {
    // With no typed password the fake answers 0 to the retry. The first join still uses the stored
    // one, so connectToProfile returns 1 and the cancel comes only after that join has failed.
    delegate_.typedPassword.reset();
    ASSERT_EQ(manager().connectToProfile(home()), 1);
    wait(std::chrono::seconds(5));

    EXPECT_EQ(notes(), std::vector<std::string>{kCanceled});
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "");
}

TEST_F(WiFiPasswordRetry, AnOpenNetworkIsNotRetried) {
    // Without a correct password the fake follows its script again, so the failure below is the
    // one reported. It differs from the retried case in two ways: another error code, and a row
    // with security type 0.
    wifi_->correctPassword.reset();
    wifi_->outcomes = {Outcome::FailLater};
    wifi_->failure = Error{QStringLiteral("CWErrorDomain"), -3905, {}};
    ASSERT_EQ(manager().connectToProfile(home(/*securityType=*/0)), 1);
    wait(std::chrono::seconds(5));

    EXPECT_EQ(wifi_->requests.size(), 1u);
    EXPECT_TRUE(wifi_->askPassword.isEmpty());
    EXPECT_EQ(toasts().size(), 1u);
}

TEST_F(NetworkManagerAttempts, AWiFiDeviceThatRefusesEndsTheListWhereverItStands) {
    auto modem = modemWithThreeProfiles();
    modem->otherwise = Outcome::FailLater;
    auto wifi = plug<FakeWiFiDevice>();
    // Good for one request only, which is why it is set again for the second list: with the script
    // used up the device would fall back to `otherwise` and succeed.
    wifi->outcomes = {Outcome::Refuse};

    // First in the list.
    EXPECT_EQ(manager().connectToProfiles({wifiRow("Home", 3, 3, wifi.get())}), 0);
    EXPECT_EQ(notes(), std::vector<std::string>{kCanceled});
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "");

    // After a failed WWAN request.
    wifi->outcomes = {Outcome::Refuse};
    // Builds A, Home, B. A is pending when the call returns, so the answer is 1; Home is refused
    // after A has failed, and B stays untried although its modem is still there.
    QVariantList list{rows().at(0)};
    list.append(wifiRow("Home", 3, 3, wifi.get()));
    list.append(rows().at(1));
    ASSERT_EQ(manager().connectToProfiles(list), 1);
    wait(std::chrono::seconds(5));
    // One from each of the two lists, as the notifications are counted over the whole test.
    EXPECT_EQ(count(kCanceled), 2u);
    EXPECT_EQ(namesOf(modem->requests), QStringList{"A"}) << "the list ends at the refusal";
    EXPECT_FALSE(manager().connecting());
    EXPECT_TRUE(manager().orderedProfiles().isEmpty());
}

// A device pulled while it connects sends no callback: its attempt fails and
// the list goes on without the device's other requests.
TEST_F(NetworkManagerAttempts, ADevicePulledDuringAnOrderedAttemptFailsItAndTheListMovesOn) {
    // The modem serves A, B and C, the Wi-Fi device only Home. Once the modem is gone B is passed
    // over, so the next profile announced after A is Home, and its success ends the list before C.
    auto modem = modemWithThreeProfiles();
    modem->outcomes = {Outcome::NeverAnswer};
    auto wifi = plug<FakeWiFiDevice>();
    QVariantList list = rows();
    list.insert(2, wifiRow("Home", 3, 3, wifi.get()));  // A, B, Home, C
    ASSERT_EQ(manager().connectToProfiles(list), 1);

    unplug(modem);
    EXPECT_EQ(manager().wwanDevice(), nullptr);
    wait();

    EXPECT_EQ(namesOf(modem->requests), QStringList{"A"});
    EXPECT_EQ(namesOf(wifi->requests), QStringList{"Home"});
    EXPECT_EQ(notes(), (std::vector<std::string>{"KVNextTryConnectionProcess Home", "toast A: toast.error.connection"}));
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "WI-FI");

    // A late word from the pulled modem changes nothing.
    modem->outcomes = {};
    modem->requests.clear();
    // Calls the manager directly, as a delayed callback of the pulled modem would. The technology
    // and the number of toasts must stay as the Wi-Fi connection left them.
    manager().deviceSmartConnectionFailed_NextProfile(QVariantMap{{"name", "A"}, {"technology", "WWAN"}}, {});
    EXPECT_EQ(manager().connectingTechnology(), "WI-FI");
    EXPECT_EQ(toasts().size(), 1u);
}

// The fake sends nothing when it is unplugged, so the manager itself has to end the attempt, with
// the same notifications as a single attempt that fails through the delegate.
TEST_F(NetworkManagerAttempts, ADevicePulledDuringASingleAttemptFailsIt) {
    auto modem = modemWithThreeProfiles();
    modem->outcomes = {Outcome::NeverAnswer};
    ASSERT_EQ(manager().connectToProfile(rows().at(0).toMap()), 1);

    unplug(modem);
    wait();

    EXPECT_EQ(notes(), (std::vector<std::string>{KVProfilesDefaultChanged.toStdString(), "toast A: toast.error.connection"}));
    EXPECT_FALSE(manager().connecting());
    EXPECT_EQ(manager().actualProfile(), "");
}

TEST_F(NetworkManagerAttempts, PullingAnotherDeviceLeavesTheAttemptAlone) {
    auto modem = modemWithThreeProfiles();
    modem->outcomes = {Outcome::NeverAnswer};
    auto wifi = plug<FakeWiFiDevice>();
    ASSERT_EQ(manager().connectToProfile(rows().at(0).toMap()), 1);

    unplug(wifi);
    EXPECT_TRUE(manager().connecting());
    EXPECT_EQ(manager().connectingTechnology(), "WWAN");
    // Delivers the success within the call, so the checks that follow need no wait.
    modem->answer(true);
    EXPECT_EQ(manager().actualProfile(), "A");
    EXPECT_FALSE(manager().connecting());

    // With no attempt under way a removal ends what the device carried.
    unplug(modem);
    EXPECT_EQ(manager().connectingTechnology(), "");
}

TEST_F(NetworkManagerAttempts, ConnectionLogOfAWWANRequestNamesItsSettingsButNoSecret) {
    KVProfilev2& profile = profiles_.add(QStringLiteral("Office"), QStringLiteral("office.apn"));
    KVSubProfilev2& settings = *profile.subProfile();
    settings.setLogin(QStringLiteral("joe"));
    settings.setPassword(QStringLiteral("s3cret"));
    settings.setUseDNS(true);
    settings.setPrimaryDNS(QStringLiteral("10.0.0.1"));
    settings.setSecondaryDNS(QStringLiteral("10.0.0.2"));
    settings.setUseProxy(true);
    settings.setHttpProxyAddress(QStringLiteral("proxy"));
    settings.setHttpProxyPort(8080);
    plug<FakeWWANDevice>();

    // Called directly, without an attempt, so the log holds just the lines this method writes.
    manager().logConnectionsStartConnectionInfo(rows().at(0).toMap());

    // Compared whole, so a line that gave away the password would fail the test. Only the HTTP
    // proxy is set; the other schemes appear with an empty host and port 0.
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "Connecting to 'Office'", "Type: WWAN", "APN: 'office.apn'", "Username: 'joe'",
                              "Primary DNS: 10.0.0.1", "Secondary DNS: 10.0.0.2",
                              "Proxy: ftp=:0;http=proxy:8080;https=:0;rtsp=:0;socks=:0;gopher=:0",
                              "Used encrypted password: 0"}));
}

TEST_F(NetworkManagerAttempts, ConnectionLogOfAWiFiRequest) {
    auto wifi = plug<FakeWiFiDevice>();
    manager().logConnectionsStartConnectionInfo(wifiRow("Home", 3, 3, wifi.get()));
    // The last two lines read like progress but are part of the opening information: no join is
    // requested from the device here.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Connecting to 'Home'", "Type: WiFi", "SSID: Home",
                                                    "Establishing WiFi connection", "Negotiating IP address..."}));
}
