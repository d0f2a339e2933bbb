// The driver over a recording provider: which providers it takes, the request
// it sends, and what it logs.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FakeUsbProvider.h"
#include "tessup/Tessup.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using tessup::UsbRequestResult;
using tessup_test::FakeUsbProvider;

// The format must hold one string and one pointer, in that order, because the driver's name and
// address are passed so. Text beyond 199 characters is cut off.
std::string withDriver(const char* format, const Tessup& driver) {
    char text[200];
    std::snprintf(text, sizeof text, format, driver.getName(), static_cast<const void*>(&driver));
    return text;
}

class TessupTest : public testing::Test {
  protected:
    void SetUp() override {
        logtest::resetLogging();
        LCLog::addLogger(log_);
    }
    void TearDown() override { logtest::resetLogging(); }

    // The flush has to come before the read; otherwise an expected empty log could mean no more
    // than a read that came too early.
    std::vector<std::string> logged() {
        LCLog::flushLog();
        return log_->messages();
    }

    Tessup driver_;
    FakeUsbProvider provider_;
    std::shared_ptr<logtest::RecordingLogger> log_ = std::make_shared<logtest::RecordingLogger>();
};

TEST_F(TessupTest, ANonUsbProviderFailsTheProbeWithTheMessageAndItsTwoBlanks) {
    provider_.isUsbDevice = false;
    // Any value would do, as long as it differs from the 120000 of a taken provider: it has to
    // come back untouched.
    std::int32_t score = 5000;
    EXPECT_EQ(driver_.probe(provider_, score), nullptr);
    EXPECT_EQ(score, 5000);
    EXPECT_TRUE(provider_.calls.empty()) << "the generic probe is not asked";

    const std::string expected =
        withDriver("%s(%p)::Probe Attached to non-IOUSBDevice provider!  Failing probe()\n", driver_);
    ASSERT_EQ(logged(), std::vector<std::string>{expected});
    // The expected text takes the name from the driver itself, so the literal name and the two
    // blanks are pinned here once more.
    EXPECT_EQ(expected.rfind("Tessup(0x", 0), 0u);
    EXPECT_NE(expected.find("provider!  Failing probe()\n"), std::string::npos);
}

TEST_F(TessupTest, AUsbProviderScoresOnlyWhenTheGenericProbeTakesIt) {
    struct Case {
        bool baseProbeSucceeds;
        bool taken;
        std::int32_t score;
    };
    // A taken provider raises the score from 5000 to 120000; a refused one leaves it at 5000. The
    // provider is new in each round, so one call is its full record.
    for (const Case& c : {Case{true, true, 120000}, Case{false, false, 5000}}) {
        FakeUsbProvider provider;
        provider.baseProbeSucceeds = c.baseProbeSucceeds;
        std::int32_t score = 5000;
        EXPECT_EQ(driver_.probe(provider, score), c.taken ? &driver_ : nullptr) << c.baseProbeSucceeds;
        EXPECT_EQ(score, c.score) << c.baseProbeSucceeds;
        EXPECT_EQ(provider.calls, std::vector<std::string>{"baseProbe"});
    }
    EXPECT_TRUE(logged().empty());
}

TEST_F(TessupTest, StartSendsTheOneRequestAndSucceedsWhateverItsResult) {
    // A failed or timed-out request still lets start return true and leaves no line in the log.
    for (UsbRequestResult result :
         {UsbRequestResult::completed, UsbRequestResult::failed, UsbRequestResult::timedOut}) {
        FakeUsbProvider provider;
        provider.requestResult = result;
        EXPECT_TRUE(driver_.start(provider)) << tessup::usbRequestResultName(result);
        EXPECT_EQ(provider.calls, (std::vector<std::string>{"baseStart", "deviceRequest"}));
        ASSERT_EQ(provider.requests.size(), 1u);
        const tessup::UsbSetupPacket& sent = provider.requests[0];
        EXPECT_EQ(sent.bmRequestType, 0x40);
        EXPECT_EQ(sent.bRequest, 1);
        EXPECT_EQ(sent.wValue, 0);
        EXPECT_EQ(sent.wIndex, 3);
        EXPECT_EQ(sent.wLength, 0);
        EXPECT_EQ(provider.timeouts[0].noData.count(), 250);
        EXPECT_EQ(provider.timeouts[0].completion.count(), 500);
    }
    EXPECT_TRUE(logged().empty());
}

// The generic start is asked before the kind of provider matters: both rounds end after baseStart,
// without a baseStop, as nothing had started. The log is read once after the loop, hence two equal
// lines.
TEST_F(TessupTest, AFailedGenericStartIsLoggedAndNothingIsSent) {
    for (bool usb : {true, false}) {
        FakeUsbProvider provider;
        provider.isUsbDevice = usb;
        provider.baseStartSucceeds = false;
        EXPECT_FALSE(driver_.start(provider));
        EXPECT_EQ(provider.calls, std::vector<std::string>{"baseStart"}) << usb;
    }
    const std::string expected = withDriver("%s(%p)::start - super failed\n", driver_);
    EXPECT_EQ(logged(), (std::vector<std::string>{expected, expected}));
}

// Here the generic start succeeds first, so the refusal that follows must take it back with
// baseStop. Unlike the refusal in probe, it logs nothing.
TEST_F(TessupTest, ANonUsbProviderFailsTheStartQuietlyAndTheGenericStartIsUndone) {
    provider_.isUsbDevice = false;
    EXPECT_FALSE(driver_.start(provider_));
    EXPECT_EQ(provider_.calls, (std::vector<std::string>{"baseStart", "baseStop"}));
    EXPECT_TRUE(provider_.requests.empty());
    EXPECT_TRUE(logged().empty());
}

}  // namespace
