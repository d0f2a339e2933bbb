// The news window's fetch against a loopback web server: its time-out counts
// silence, not the length of the whole transfer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <memory>
#include <optional>

#include "PultaroApp/services/news/BoundedFetch.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/LoopbackHttpServer.h"
#include "support/ThrowAwayCertificates.h"

namespace {

using pn::news::BoundedFetch;
using pn::testing::HttpReply;
using pn::testing::pumpEventsUntil;
using pn::testing::Route;

struct WithApplication {
    WithApplication() {
        static int argc = 1;
        static char name[] = "news";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            application = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::unique_ptr<QCoreApplication> application;
};

class BoundedFetchTest : public testing::Test, private WithApplication {
  protected:
    // The body's first half arrives at once, the rest when released.
    void startPaused() {
        ended_.reset();
        server_.route("GET", "/update.xml", Route::pausedMidBody(HttpReply::text(200, kBody)));
        fetch_.start(server_.httpsUrl(QStringLiteral("/update.xml")), {kTimeout, 1024 * 1024}, nullptr,
                     [this](const QString& error) { ended_ = error; });
    }

    static constexpr platform::Duration kTimeout{60000};
    static constexpr platform::Duration kAlmost = kTimeout - platform::Duration{1000};
    const QByteArray kBody = QByteArray(4096, 'a') + QByteArray(4096, 'b');

    pn::testing::LoopbackHttpServer server_;
    QNetworkAccessManager network_;
    platform::FakeScheduler scheduler_;
    BoundedFetch fetch_{network_, scheduler_, pn::testing::sslConfigurationTrustingLoopback()};
    std::optional<QString> ended_;
};

TEST_F(BoundedFetchTest, ASlowTransferThatKeepsSendingEndsWholeAndSilenceEndsIt) {
    startPaused();
    scheduler_.advance(kAlmost);  // waiting for the answer
    ASSERT_TRUE(pumpEventsUntil([this] { return !fetch_.body().isEmpty(); }));
    scheduler_.advance(kAlmost);  // the whole transfer now takes longer than the time-out
    EXPECT_TRUE(fetch_.isRunning());
    server_.releaseHeld();
    ASSERT_TRUE(pumpEventsUntil([this] { return ended_.has_value(); }));
    EXPECT_EQ(*ended_, QString());
    EXPECT_EQ(fetch_.body(), kBody);

    // Part of the body, then nothing for the whole time-out: given up.
    startPaused();
    ASSERT_TRUE(pumpEventsUntil([this] { return !fetch_.body().isEmpty(); }));
    scheduler_.advance(kTimeout);
    ASSERT_TRUE(pumpEventsUntil([this] { return ended_.has_value(); }));
    EXPECT_TRUE(ended_->contains(QStringLiteral("60 s"))) << ended_->toStdString();
    server_.releaseHeld();
}

}  // namespace
