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
        auto logger =
            pn::makeConnectionLogger(defaults, std::make_shared<LCLogFileManagerDefaultConnections>(folder.path()));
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

struct SwitchCase {
    const char* name;
    std::optional<plist::Value> stored;
    bool written;
};

// Only the text "NO" stops it.
TEST_F(ConnectionLoggingTest, TheLogIsOffOnlyWhileTheSettingIsNo) {
    const SwitchCase cases[] = {
        {"unset", std::nullopt, true},
        {"text YES", plist::Value("YES"), true},
        {"text NO", plist::Value("NO"), false},
        {"lower-case no", plist::Value("no"), true},
        {"empty text", plist::Value(""), true},
        {"a boolean false", plist::Value(false), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logtest::resetLogging();
        addConnectionLog();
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
