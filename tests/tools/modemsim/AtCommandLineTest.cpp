/*
 * Checks how a command line is cut into commands and how one command's arguments are read. The
 * command-line tests flatten the parsed list into a single string, so name, form and arguments are
 * compared together. The parameter tests then ask for values by position, where quoting, absence
 * and range decide the result.
 */
#include <gtest/gtest.h>

#include "tools/modemsim/AtCommand.h"
#include "tools/modemsim/AtParams.h"

namespace modemsim {
namespace {

using Form = AtCommand::Form;

std::string describe(const std::vector<AtCommand>& commands) {
    std::string out;
    for (const AtCommand& c : commands) {
        // Indexed by the numeric value of Form, so the words must stay in the order of its
        // enumerators.
        static const char* forms[] = {"action", "read", "test", "set"};
        out += c.name + ":" + forms[static_cast<int>(c.form)] + ":" + c.args + "|";
    }
    return out;
}

TEST(AtCommandLine, SplitsBodiesIntoCommands) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // Extended commands are parted by semicolons, but not by one inside quotes; basic ones such as
    // E0V1Q0 follow each other directly. A dial command takes the rest of the line. Names come out
    // in upper case.
    const Case cases[] = {
        {"", ""},
        {"+CSQ", "+CSQ:action:|"},
        {"+cpin?", "+CPIN:read:|"},
        {"+COPS=?", "+COPS:test:|"},
        {"+CMEE=2;+CREG?", "+CMEE:set:2|+CREG:read:|"},
        {"$URRAT = 4", "$URRAT:set:4|"},
        {"+CUSD=1,\"*1;0 #\",15", "+CUSD:set:1,\"*1;0 #\",15|"},
        {"E0V1Q0", "E:action:0|V:action:1|Q:action:0|"},
        {"&F&D2", "&F:action:|&D:action:2|"},
        {"S7=60S0?", "S7:set:60|S0:read:|"},
        {"DT*99***1#", "D:action:T*99***1#|"},
        {"^SYSCFGEX=\"02\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,",
         "^SYSCFGEX:set:\"02\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,|"},
        {"!SELRAT=02;*CNTI=0;%IPDPACT?", "!SELRAT:set:02|*CNTI:set:0|%IPDPACT:read:|"},
    };
    for (const Case& c : cases) {
        auto commands = parseCommandLine(c.body);
        ASSERT_TRUE(commands) << c.body;
        EXPECT_EQ(describe(*commands), c.expected) << c.body;
    }
}

TEST(AtCommandLine, RejectsBrokenSyntax) {
    for (const char* body : {"+CPBW=1,\"open", "+", "+CSQ?x", "S", "S7", "&", "?", "+CREG?=1"})
        EXPECT_FALSE(parseCommandLine(body)) << body;
}

TEST(AtParams, ReadsQuotedBareAndEmptyValues) {
    // Inside quotes, \22 is the hex code of a quotation mark, so the second value reads a"b. The
    // last value is decimal despite its leading zeros: 42, not octal 34.
    auto params = AtParams::parse("1,\"a\\22b\",,\"\",0042");
    ASSERT_TRUE(params);
    ASSERT_EQ(params->size(), 5u);
    EXPECT_EQ(params->number(0, 0, 9), 1);
    EXPECT_EQ(params->text(1), "a\"b");
    EXPECT_FALSE(params->number(1, 0, 9)) << "a quoted value is not a number";
    EXPECT_FALSE(params->has(2));
    EXPECT_TRUE(params->has(3)) << "an empty quoted string is present";
    EXPECT_EQ(params->number(4, 0, 100), 42);
    EXPECT_FALSE(params->number(4, 0, 10)) << "out of range";
    EXPECT_FALSE(params->number(9, 0, 10)) << "absent";
}

TEST(AtParams, RejectsMalformedStrings) {
    for (const char* args : {"\"open", "\"a\"b", "a\"b\"", "\"bad\\zz\"", "\"cut\\4\""})
        EXPECT_FALSE(AtParams::parse(args)) << args;
}

}  // namespace
}  // namespace modemsim
