/*
 * Checks how the system-log logger maps message flags to syslog priorities and that one shared
 * instance serves all callers.
 */
#include <gtest/gtest.h>
#include <syslog.h>

#include "logcore/LCASLLogger.h"

namespace {

// Flag 0, with no bit set, gets the same priority as flag 32: LOG_NOTICE.
TEST(LCASLLoggerTest, PriorityFollowsTheFlagNotTheLevel) {
    const struct {
        int flag;
        int priority;
    } cases[] = {{1, LOG_ERR},   {2, LOG_WARNING}, {4, LOG_INFO},
                 {8, LOG_DEBUG}, {32, LOG_NOTICE}, {0, LOG_NOTICE}};
    for (const auto& c : cases)
        EXPECT_EQ(LCASLLogger::priorityForFlag(c.flag), c.priority) << "flag " << c.flag;
}

TEST(LCASLLoggerTest, IsOneSharedInstance) {
    EXPECT_EQ(LCASLLogger::sharedInstance(), LCASLLogger::sharedInstance());
    EXPECT_EQ(LCASLLogger::sharedInstance()->loggerName(), "logcore.aslLogger");
}

}  // namespace
