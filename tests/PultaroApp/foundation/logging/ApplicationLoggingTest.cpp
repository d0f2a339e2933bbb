#include <gtest/gtest.h>

#include <regex>

#include "PultaroApp/foundation/logging/ApplicationLogging.h"
#include "logcore/LCLogMacros.h"
#include "logcore/LogTestSupport.h"

namespace {

using logtest::RecordingLogger;

class ApplicationLoggingTest : public ::testing::Test {
  protected:
    void SetUp() override { logtest::resetLogging(); }
    void TearDown() override { logtest::resetLogging(); }

    TempFolder folder;
    std::shared_ptr<RecordingLogger> console = std::make_shared<RecordingLogger>("console");
};

TEST_F(ApplicationLoggingTest, ConsoleAndApplicationLogTakeEveryRecord) {
    const auto logger = pn::startApplicationLogging(console, folder / "Logs");
    EXPECT_EQ(logger->maximumFileSize(), 5'000'000u);
    EXPECT_DOUBLE_EQ(logger->rollingFrequency(), 315'360'000);
    EXPECT_EQ(logger->logFileManager()->maximumNumberOfLogFiles(), 1u);

    LC_LOG_INFO("started");
    LC_LOG_CONNECTION("connection event");
    LCLog::flushLog();
    EXPECT_EQ(console->messages(), (std::vector<std::string>{"started", "connection event"}));
    const auto names = logtest::folderNames(folder / "Logs");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex("kovalog-[0-9A-F]{6}\\.txt"))) << names[0];
    const auto lines = logtest::lines(logtest::readFile(folder / ("Logs/" + names[0])));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d:\d{3}  started)")))
        << lines[0];
}

TEST_F(ApplicationLoggingTest, UnwritableLogsFolderLeavesTheConsoleLogging) {
    logtest::writeFile(folder / "blocker", "a file where the folder should be");
    pn::startApplicationLogging(console, folder / "blocker/Logs");
    LC_LOG_VERBOSE("record");
    LC_LOG_ERROR("still running");  // returns only once every logger has had it
    EXPECT_EQ(console->countContaining("record"), 1u);
    EXPECT_EQ(console->countContaining("still running"), 1u);
    EXPECT_EQ(logtest::folderNames(folder.path()), std::vector<std::string>{"blocker"});
}

}  // namespace
