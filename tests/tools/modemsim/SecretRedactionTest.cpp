/*
 * Runs redactSecrets over a table of command lines, each paired with the text that may be logged.
 * The function has to follow the modem's own reading of a line, with its quotes, blanks and joined
 * commands, because a secret is known by its command and its place among the parameters.
 */
#include <gtest/gtest.h>

#include "tools/modemsim/SecretRedaction.h"

namespace modemsim {
namespace {

TEST(SecretRedaction, MasksCodesAndPasswordsOnly) {
    struct Case {
        const char* line;
        const char* logged;
    };
    // The mask has one length, so 4 and 8 digits look alike, and quotes around a secret stay.
    // Commas and semicolons inside quotes do not split: "pa,ss;" is one password. A command name
    // inside a quoted string is just text and is left alone.
    const Case cases[] = {
        {"AT+CPIN=1234", "AT+CPIN=***"},
        {"AT+CPIN=\"12345678\",\"4321\"", "AT+CPIN=\"***\",\"***\""},
        {"at+cpin=\"1234\";+CSQ", "at+cpin=\"***\";+CSQ"},
        {"AT+CPIN?", "AT+CPIN?"},
        {"AT+CLCK=\"SC\",1,\"1234\"", "AT+CLCK=\"SC\",1,\"***\""},
        {"AT+CLCK=\"SC\",2", "AT+CLCK=\"SC\",2"},
        {"AT+CMEE=2;+CPWD=\"SC\",\"1111\",\"2222\"", "AT+CMEE=2;+CPWD=\"SC\",\"***\",\"***\""},
        {"AT+CPWD=\"SC\",\"1234\",\"12345678\"", "AT+CPWD=\"SC\",\"***\",\"***\""},
        {"AT%IPDPCFG=1,0,1,\"user\",\"pa,ss;\"", "AT%IPDPCFG=1,0,1,\"user\",\"***\""},
        {"at$nwqmiconnect=,,,,,,apn,,3,user,secret", "at$nwqmiconnect=,,,,,,apn,,3,user,***"},
        {"AT+CPBW=1,\"+CPIN=1\",129,\"x\"", "AT+CPBW=1,\"+CPIN=1\",129,\"x\""},
        {"AT+CPIN=\"open", "AT+CPIN=\"***"},
        // Blanks outside quotes, which the modem ignores.
        {"AT + CPIN = \"1234\"", "AT + CPIN = \"***\""},
        {"at+cpin= 1234", "at+cpin= ***"},
        {"AT+C PIN=1234 ", "AT+C PIN=***"},
        {"AT+CLCK = \"SC\",1,\"1234\"", "AT+CLCK = \"SC\",1,\"***\""},
        {"AT+CLCK=\"SC\" , 1 , 1234", "AT+CLCK=\"SC\" , 1 , ***"},
        {"AT+CPWD = \"SC\", \"1111\" ,\"2222\"", "AT+CPWD = \"SC\", \"***\" ,\"***\""},
        {"AT+CSQ; + CPIN =1234", "AT+CSQ; + CPIN =***"},
        {"AT+CPBW=1,\" +CPIN = 1\"", "AT+CPBW=1,\" +CPIN = 1\""},
    };
    for (const Case& c : cases) EXPECT_EQ(redactSecrets(c.line), c.logged) << c.line;
}

}  // namespace
}  // namespace modemsim
