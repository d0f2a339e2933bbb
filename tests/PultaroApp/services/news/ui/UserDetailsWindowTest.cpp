// The details form's window: its fields show and store the two user
// defaults as they are typed, and send writes and posts the details.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "PultaroApp/services/news/KVPNUserDetailsController.h"
#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "PultaroApp/services/news/ui/UserDetailsWindow.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "fakes/AllowLoopbackHttp.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

namespace {

// Makes the one QApplication that widgets need, unless an earlier test in the process already did.
// QApplication keeps references to argc and argv for as long as it lives, so they are static, and
// the application is never deleted here.
struct WithApplication {
    WithApplication() {
        static int argc = 1;
        static char name[] = "news_ui";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }
};

// Bases are built before members, in the order listed, so the application exists before the
// network manager and the window that rely on it.
class UserDetailsWindowTest : public testing::Test, private WithApplication, private pn::testing::AllowLoopbackHttp {
  protected:
    UserDetailsWindowTest() { server_.route("POST", "/userdetails", pn::testing::Route::text(200, "OK")); }

    TempFolder temp_;
    pn::testing::LoopbackHttpServer server_;
    QNetworkAccessManager network_;
    platform::FakeScheduler scheduler_;
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    pn::news::UserDetailsSender sender_{network_, scheduler_};
    // Declared after the defaults and the sender it is given, so it is destroyed before them.
    KVPNUserDetailsController controller_{
        {defaults_, sender_,
         [this](const QString& key) {
             // One key leads to the loopback server; any other key comes back unchanged.
             return key == QLatin1String("kyrauk.user.details.url") ? server_.url(QStringLiteral("/userdetails")).toString()
                                                                    : key;
         },
         QString::fromStdString(temp_.path())}};
};

TEST_F(UserDetailsWindowTest, FieldsAreBoundAndSendPosts) {
    defaults_.set("billing_mobile_broadband_number", std::string("07123456789"));
    pn::news::UserDetailsWindow window(controller_, [](const QString& key) { return key; });
    auto* broadband = window.findChild<QLineEdit*>(QStringLiteral("mbnTextField"));
    auto* phone = window.findChild<QLineEdit*>(QStringLiteral("mpnTextField"));
    ASSERT_TRUE(broadband && phone);
    EXPECT_EQ(broadband->text(), QStringLiteral("07123456789"));
    EXPECT_EQ(phone->text(), QString());

    // The value must reach the defaults through typing alone: nothing is sent and no focus changes
    // before the check.
    QTest::keyClicks(phone, "07987");
    EXPECT_EQ(defaults_.string("billing_mobile_number"), "07987");

    // The click is queued beforehand so that it arrives while showMyWindow() is running; once that
    // call returns, the window must be hidden.
    QTimer::singleShot(0, &window, [&window] { window.findChild<QPushButton*>(QStringLiteral("send"))->click(); });
    EXPECT_TRUE(window.showMyWindow());
    EXPECT_FALSE(window.isVisible());
    // The post travels asynchronously, so events are pumped until the server has counted it.
    ASSERT_TRUE(pn::testing::pumpEventsUntil([&] { return server_.requestCount("/userdetails") == 1; }));
    EXPECT_FALSE(QFile::exists(controller_.detailsFilePath()));
}

}  // namespace
