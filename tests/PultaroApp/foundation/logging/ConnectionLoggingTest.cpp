#include <gtest/gtest.h>

#include "PultaroApp/foundation/logging/ConnectionLogging.h"
#include "logcore/LCLogMacros.h"
#include "logcore/LogTestSupport.h"
#include "platform/defaults/Defaults.h"

namespace {


class ConnectionLoggingTest : public ::testing::Test {
  protected:
    void SetUp() override { logtest::resetLogging(); }
    void TearDown() override {
        logtest::resetLogging();
        LCLog::loggingThread().resetClock();
    }

    std::shared_ptr<LCFileLoggerConnections> addConnectionLog() {
        auto logger = pn::makeConnectionLogger(
            defaults, /*regionalSwitch=*/true, std::make_shared<LCLogFileManagerDefaultConnections>(folder.path()));
        LCLog::addLogger(logger);
        return logger;
    }
    // The messages of the connection log, without their number and date.
    std::vector<std::string> written() {
        LCLog::flushLog();
        std::vector<std::string> messages;
        for (const auto& line : logtest::lines(logtest::readFile(folder / "kovalog.txt")))
            messages.push_back(line.substr(0, 8) + " " + line.substr(line.rfind(" | ") + 3));
        return messages;
    }

    TempFolder folder;
    platform::Defaults defaults = platform::Defaults::inMemory();
};

TEST(ConnectionLogSwitch, TheStoredChoiceWinsOverTheRegionalSwitch) {
    const struct {
        std::optional<std::string> stored;
        bool regionalSwitch;
        bool on;
    } cases[] = {
        {std::nullopt, true, true}, {std::nullopt, false, false}, {"YES", false, true},
        {"NO", true, false},        {"yes", true, false},          {"", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pn::isConnectionLogOn(c.stored, c.regionalSwitch), c.on)
            << c.stored.value_or("unset") << " " << c.regionalSwitch;
}

struct SwitchCase {
    const char* name;
    std::optional<plist::Value> stored;
    bool regionalSwitch;
    bool written;
};

// The logger writes exactly when the preferences' check box shows it on.
TEST_F(ConnectionLoggingTest, TheLogIsWrittenAsTheSwitchSays) {
    const SwitchCase cases[] = {
        {"unset in a region that keeps the log", std::nullopt, true, true},
        {"unset in a region that keeps none", std::nullopt, false, false},
        {"text YES in a region that keeps none", plist::Value("YES"), false, true},
        {"text NO", plist::Value("NO"), true, false},
        {"lower-case no", plist::Value("no"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logtest::resetLogging();
        auto logger = pn::makeConnectionLogger(
            defaults, c.regionalSwitch, std::make_shared<LCLogFileManagerDefaultConnections>(folder.path()));
        LCLog::addLogger(logger);
        if (c.stored) {
            defaults.set("ActivateConnectionLog", *c.stored);
        } else {
            defaults.remove("ActivateConnectionLog");
        }
        const auto before = written().size();
        LC_LOG_CONNECTION("%s", c.name);
        EXPECT_EQ(written().size() - before, c.written ? 1u : 0u);
    }
}

TEST_F(ConnectionLoggingTest, TheSwitchIsReadAtEveryRecordAndNumberingRestartsAfterAPause) {
    addConnectionLog();
    for (const auto& [name, stored] : std::vector<std::pair<const char*, std::optional<plist::Value>>>{
             {"unset", std::nullopt}, {"text YES", plist::Value("YES")}, {"text NO", plist::Value("NO")},
             {"back on", plist::Value("YES")}}) {
        LCLog::flushLog();  // earlier records saw the earlier value
        if (stored) {
            defaults.set("ActivateConnectionLog", *stored);
        } else {
            defaults.remove("ActivateConnectionLog");
        }
        LC_LOG_CONNECTION("%s", name);
    }
    EXPECT_EQ(written(), (std::vector<std::string>{"00000001 unset", "00000002 text YES", "00000001 back on"}));
}

TEST_F(ConnectionLoggingTest, KeepsItsHistoryPastADay) {
    using namespace std::chrono_literals;
    const auto logger = addConnectionLog();
    EXPECT_EQ(logger->maximumFileSize(), 1'048'576u);
    EXPECT_EQ(logger->logFileManager()->maximumNumberOfLogFiles(), 1u);
    LC_LOG_CONNECTION("monday");
    LCLog::flushLog();
    LCLog::loggingThread().advanceClock(72h);
    LC_LOG_CONNECTION("thursday");
    EXPECT_EQ(written(), (std::vector<std::string>{"00000001 monday", "00000002 thursday"}));
    EXPECT_EQ(logtest::folderNames(folder.path()), std::vector<std::string>{"kovalog.txt"});
}

}  // namespace
