// The PPP road's link over a scripted connection: what reaches the attempt
// of the connection's status, and when a stop reaches the connection.
#include <gtest/gtest.h>

#include "PultaroApp/modem/dialup/PppDialupLink.h"

namespace {

using Status = platform::NetConnectionStatus;

class ScriptedConnection final : public platform::NetConnection {
  public:
    Status status() const override { return status_; }
    bool start(const plist::Dictionary&) override { return startSucceeds; }
    bool stop() override {
        ++stops;
        return true;
    }
    void setStatusCallback(StatusCallback) override {}
    std::optional<platform::NetConnectionStatistics> statistics() const override { return std::nullopt; }
    std::optional<std::chrono::steady_clock::duration> connectTime() const override { return std::nullopt; }

    Status status_ = Status::Disconnected;
    bool startSucceeds = true;
    int stops = 0;
};

class RecordingEvents final : public pn::DialupLinkEvents {
  public:
    void linkConnecting() override { seen += "connecting "; }
    void linkConnected() override { seen += "connected "; }
    void linkDisconnected() override { seen += "disconnected "; }
    void linkFailed(const char*, const std::optional<Error>&) override { seen += "failed "; }
    std::string seen;
};

struct Fixture {
    std::shared_ptr<platform::NetConnection> connection = std::make_shared<ScriptedConnection>();
    pn::PppDialupLink link{[this]() -> const std::shared_ptr<platform::NetConnection>& { return connection; }};
    RecordingEvents events;
    ScriptedConnection& scripted() { return static_cast<ScriptedConnection&>(*connection); }
};

TEST(PppDialupLink, ForwardsTheStatusFromStartUntilConnected) {
    Fixture f;
    f.link.statusChanged(Status::Connecting);  // before the start: no attempt follows the link
    ASSERT_FALSE(f.link.start(f.events));
    for (Status status : {Status::Disconnected, Status::Connecting, Status::Invalid, Status::Disconnecting,
                          Status::Connected, Status::Disconnected})
        f.link.statusChanged(status);
    // The start's own reading (disconnected) first; nothing after connected.
    EXPECT_EQ(f.events.seen, "disconnected disconnected connecting connected ");
}

TEST(PppDialupLink, AStartWithoutAConnectionOrRefusedFollowsNothing) {
    Fixture f;
    f.scripted().startSucceeds = false;
    EXPECT_TRUE(f.link.start(f.events));
    f.connection.reset();
    EXPECT_STREQ(f.link.start(f.events)->reason, "the connection is gone");
    f.link.statusChanged(Status::Connected);
    EXPECT_EQ(f.events.seen, "");
}

// A failed attempt leaves a connection that already reads disconnected
// alone; a cancel stops it whatever it reads; a link stopped once, or never
// started, is not stopped again.
TEST(PppDialupLink, StopsTheConnectionAsEachEndAsks) {
    struct Case {
        Status status;
        bool cancel;
        int stops;
    };
    for (const Case& c : {Case{Status::Connecting, false, 1}, Case{Status::Disconnected, false, 0},
                          Case{Status::Connecting, true, 1}, Case{Status::Disconnected, true, 1}}) {
        Fixture f;
        ASSERT_FALSE(f.link.start(f.events));
        f.scripted().status_ = c.status;
        if (c.cancel) {
            EXPECT_TRUE(f.link.stopNow());
        }
        f.link.stop();
        f.link.stop();
        EXPECT_EQ(f.scripted().stops, c.stops) << static_cast<int>(c.status) << (c.cancel ? " cancelled" : " failed");
    }
    Fixture never;
    never.scripted().status_ = Status::Connected;
    never.link.stop();
    EXPECT_EQ(never.scripted().stops, 0);
}

}  // namespace
