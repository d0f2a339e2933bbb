#include <gtest/gtest.h>

#include "PultaroApp/foundation/logging/ApplicationDefaults.h"
#include "logcore/LogTestSupport.h"

namespace {

using logtest::RecordingLogger;

class ApplicationDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        logtest::resetLogging();
        LCLog::addLogger(log);
    }
    void TearDown() override { logtest::resetLogging(); }

    TempFolder folder;
    std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
};

TEST_F(ApplicationDefaultsTest, CorruptFileIsSetAsideAndLogged) {
    const auto path = folder / (std::string(pn::kApplicationDefaultsDomain) + ".plist");
    logtest::writeFile(path, "<plist><dict><key>login</key></dict>");
    const auto defaults = pn::openApplicationDefaults(folder.path());
    EXPECT_EQ(defaults->path(), path);
    LCLog::flushLog();
    const auto messages = log->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Defaults: the settings file " + path + " is corrupt", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("set aside as " + path + ".corrupt-"), std::string::npos) << messages[0];
}

TEST_F(ApplicationDefaultsTest, SoundFileLogsNothing) {
    {
        const auto defaults = pn::openApplicationDefaults(folder.path());
        ASSERT_TRUE(defaults->set("connectAtLaunch", true));
    }
    const auto defaults = pn::openApplicationDefaults(folder.path());
    EXPECT_EQ(defaults->boolean("connectAtLaunch"), true);
    LCLog::flushLog();
    EXPECT_TRUE(log->messages().empty());
}

}  // namespace
