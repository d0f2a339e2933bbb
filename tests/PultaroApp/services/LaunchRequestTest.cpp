// The launch request: what it mirrors into the user defaults and when, how
// it follows a deleted connection profile, and what its run opens, refuses
// or hands to the sign-on manager.

#include <gtest/gtest.h>

#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/SecureUrlLauncher.h"
#include "logcore/LCLog.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

class RecordingSignOn final : public SecureUrlLauncher {
  public:
    void launchSecureUrl(const QUrl& target, const std::optional<QUrl>& login) override {
        launched.push_back({target, login});
    }
    std::vector<std::pair<QUrl, std::optional<QUrl>>> launched;
};

class LoginPageRequest final : public PNURLService {
  public:
    using PNURLService::PNURLService;
    std::optional<QUrl> alternateURL() const override { return QUrl(QStringLiteral("https://login.example/")); }
};

class LaunchRequestTest : public testing::Test {
  protected:
    LaunchRequestTest() {
        logtest::resetLogging();
        LCLog::addLogger(log);
    }
    ~LaunchRequestTest() override { logtest::resetLogging(); }

    std::unique_ptr<PNURLService> request(const QString& url, bool signOn = false) {
        return std::make_unique<PNURLService>(context, QStringLiteral("Mi Cuenta"), QStringLiteral("internet"), url,
                                              ImageRef{QStringLiteral("Internet")}, signOn);
    }
    void profileRemoved(int index) {
        center.post(kPNConnectionSettingsRemovedNotification, {}, {{kPNDeletedConnectionSettingsIndexKey, index}});
    }
    std::size_t logged(const std::string& part) const {
        LCLog::flushLog();
        return log->countContaining(part);
    }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    QStringList reported;
    LaunchRequestContext context{defaults, center, workspace, nullptr,
                                 [](const QString& key) { return QStringLiteral("<%1>").arg(key); },
                                 [this](const QString& message) { reported << message; }};
    std::shared_ptr<logtest::RecordingLogger> log = std::make_shared<logtest::RecordingLogger>();
};

TEST_F(LaunchRequestTest, OnlyLaterChangesAreMirroredUnderTheServicesKeys) {
    auto made = request(QStringLiteral("operator.example"));
    EXPECT_TRUE(made->openBrowser());
    EXPECT_TRUE(made->useDefaultConnection());
    EXPECT_TRUE(made->installed());
    EXPECT_EQ(made->selectedConnectionIndex(), 0);
    for (const char* key : {"url", "openBrowser", "selectedConnectionIndex", "useDefaultConnection", "installed",
                            "useSecurityManager"})
        EXPECT_FALSE(defaults.hasStoredValue(std::string("internet.") + key)) << key << " written at creation";

    made->setUrl(QStringLiteral("intra.example"));
    made->setOpenBrowser(false);
    made->setSelectedConnectionIndex(3);
    made->setUseDefaultConnection(false);
    made->setInstalled(false);
    made->setUseSecurityManager(true);
    EXPECT_EQ(defaults.value("internet.url"), plist::Value("intra.example"));
    EXPECT_EQ(defaults.value("internet.openBrowser"), plist::Value(false));
    EXPECT_EQ(defaults.value("internet.selectedConnectionIndex"), plist::Value(3));
    EXPECT_EQ(defaults.value("internet.useDefaultConnection"), plist::Value(false));
    EXPECT_EQ(defaults.value("internet.installed"), plist::Value(false));
    EXPECT_EQ(defaults.value("internet.useSecurityManager"), plist::Value(true));
    EXPECT_EQ(made->generateDefaultsKeyFor(QStringLiteral("url")), QStringLiteral("internet.url"));
}

TEST_F(LaunchRequestTest, ADeletedProfileMovesTheIndexDownOrBackToTheDefault) {
    const struct {
        int selected;
        int removed;
        int selectedAfter;
        bool useDefaultAfter;
    } cases[] = {
        {5, 2, 4, false},
        {5, 5, 0, true},
        {5, 7, 5, false},
        {0, 0, 0, true},
    };
    for (const auto& c : cases) {
        auto made = request(QStringLiteral("operator.example"));
        made->setUseDefaultConnection(false);
        made->setSelectedConnectionIndex(c.selected);
        profileRemoved(c.removed);
        EXPECT_EQ(made->selectedConnectionIndex(), c.selectedAfter) << c.selected << " less " << c.removed;
        EXPECT_EQ(made->useDefaultConnection(), c.useDefaultAfter) << c.selected << " less " << c.removed;
    }
    // A request that is gone no longer listens.
    profileRemoved(0);
}

TEST_F(LaunchRequestTest, RunOpensTheNormalisedAddressOnce) {
    request(QStringLiteral(" operator.example/mi cuenta"))->run();
    EXPECT_EQ(workspace.openedUrls(), (QList<QUrl>{QUrl(QStringLiteral("http://operator.example/micuenta"))}));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(LaunchRequestTest, WithoutOpenBrowserNothingIsOpenedOrRefused) {
    for (const QString& url : {QStringLiteral("operator.example"), QString()}) {
        auto made = request(url);
        made->setOpenBrowser(false);
        made->run();
    }
    EXPECT_TRUE(workspace.openedUrls().isEmpty());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(LaunchRequestTest, ARefusedAddressOrABrowserThatDoesNotStartIsLoggedAndReportedOnce) {
    const struct {
        const char* url;
        bool browserStarts;
        const char* reasonKey;
    } cases[] = {
        {"", true, "service.url.error.empty"},
        {"javascript:alert(1)", true, "service.url.error.scheme"},
        {"operator.example", false, "service.url.error.browser"},
    };
    for (const auto& c : cases) {
        reported.clear();
        workspace.setOpenSucceeds(c.browserStarts);
        const std::size_t before = logged("Service Mi Cuenta: <");
        request(QString::fromUtf8(c.url))->run();
        EXPECT_EQ(reported, QStringList{QStringLiteral("<%1>").arg(QString::fromUtf8(c.reasonKey))}) << c.url;
        EXPECT_EQ(logged("Service Mi Cuenta: <"), before + 1) << c.url;
    }
    EXPECT_EQ(workspace.openedUrls().size(), 1) << "only the address the browser was asked to open";
}

TEST_F(LaunchRequestTest, TheLoggedAddressLeavesOutItsLoginAndQuery) {
    request(QStringLiteral("https://anauser:s3creto@portal.example/in?token=t0k3n#top"));
    EXPECT_EQ(logged("with url https://portal.example/in"), 1u);
    for (const char* secret : {"anauser", "s3creto", "t0k3n"}) EXPECT_EQ(logged(secret), 0u) << secret;
}

TEST_F(LaunchRequestTest, SignOnRequestsGoToTheSignOnManager) {
    RecordingSignOn signOn;
    context.signOn = &signOn;
    request(QStringLiteral("portal.example"), true)->run();
    LoginPageRequest withLogin(context, QStringLiteral("Portal"), QStringLiteral("portal"),
                               QStringLiteral("https://portal.example/in"), {}, true);
    withLogin.run();
    request(QStringLiteral("plain.example"), false)->run();

    ASSERT_EQ(signOn.launched.size(), 2u);
    EXPECT_EQ(signOn.launched[0].first, QUrl(QStringLiteral("http://portal.example")));
    EXPECT_EQ(signOn.launched[0].second, std::nullopt);
    EXPECT_EQ(signOn.launched[1].first, QUrl(QStringLiteral("https://portal.example/in")));
    EXPECT_EQ(signOn.launched[1].second, QUrl(QStringLiteral("https://login.example/")));
    EXPECT_EQ(workspace.openedUrls(), (QList<QUrl>{QUrl(QStringLiteral("http://plain.example"))}))
        << "only the request without sign-on opens directly";

    context.signOn = nullptr;
    request(QStringLiteral("portal.example"), true)->run();
    EXPECT_EQ(workspace.openedUrls().size(), 2) << "no sign-on manager: opened directly";
}

TEST_F(LaunchRequestTest, PostingHandsTheRequestToTheDelegateWithThePosterAsSender) {
    QObject poster;
    ShellServicePtr received;
    QVariant sender;
    center.addObserver(nullptr, kPNServiceClickedNotification, {}, [&](const platform::Notification& note) {
        received = note.userInfo.value(QStringLiteral("service")).value<ShellServicePtr>();
        sender = note.sender;
        received->run();
    });
    auto made = std::shared_ptr<PNURLService>(request(QStringLiteral("operator.example")));
    postServiceRequest(center, QVariant::fromValue(&poster), made);
    EXPECT_EQ(received, made) << "delivered before the post returns";
    EXPECT_EQ(sender.value<QObject*>(), &poster);
    EXPECT_TRUE(received->requiresConnection());
    EXPECT_EQ(workspace.openedUrls().size(), 1);
    postServiceRequest(center, {}, nullptr);
    EXPECT_EQ(workspace.openedUrls().size(), 1) << "no request, no post";
}

}  // namespace
