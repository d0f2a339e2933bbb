// Radio functionality, registration and its reports, operator selection and signal.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

TEST(NetworkCommands, RadioOffDeregistersAndRadioOnRegistersAgain) {
    ModemHarness h;
    h.send("AT+CREG=1;+CGREG=1");
    // The command is answered first, and the registration changes it causes are reported after its
    // OK, one for each domain that was switched on.
    EXPECT_EQ(h.send("AT+CFUN=4"), ok() + "\r\n+CREG: 0\r\n\r\n+CGREG: 0\r\n");
    EXPECT_EQ(h.send("AT+CFUN?"), ok("+CFUN: 4"));
    // With the radio off both signal values read 99, for unknown. The operator answer shrinks to
    // the selection mode, and a search fails for lack of service.
    EXPECT_EQ(h.send("AT+CSQ"), ok("+CSQ: 99,99"));
    EXPECT_EQ(h.send("AT+COPS?"), ok("+COPS: 0"));
    EXPECT_EQ(h.send("AT+COPS=?"), "\r\n+CME ERROR: no network service\r\n");
    EXPECT_EQ(h.send("AT+CFUN=1"), ok() + "\r\n+CREG: 1\r\n\r\n+CGREG: 1\r\n");
    EXPECT_EQ(h.send("AT+CFUN=0"), ok() + "\r\n+CREG: 0\r\n\r\n+CGREG: 0\r\n");
    EXPECT_EQ(h.send("AT+CFUN=2"), "\r\n+CME ERROR: Incorrect parameters\r\n");
}

TEST(NetworkCommands, SearchesForTheConfiguredTimeBeforeRegistering) {
    ModemHarness h;
    h.script("register-delay 500\npin-lock on");
    h.send("AT+CREG=1");
    // The PIN lock keeps the modem from searching at all, so the state is 0 and the delay has not
    // started.
    EXPECT_EQ(h.send("AT+CREG?"), ok("+CREG: 1,0"));
    EXPECT_EQ(h.send("AT+CPIN=1234"), ok() + "\r\n+CREG: 2\r\n");
    EXPECT_EQ(h.advance(499), "");
    // The delay counts from the PIN entry at time 0. At 499 nothing has changed, and the deadline
    // tells a caller when advance will next have something to do.
    EXPECT_EQ(h.modem.nextDeadline(), 500);
    EXPECT_EQ(h.advance(1), "\r\n+CREG: 1\r\n");
    EXPECT_EQ(h.send("AT+CREG?"), ok("+CREG: 1,1"));
}

TEST(NetworkCommands, ReportsLocationAndTechnologyInFullMode) {
    ModemHarness h;
    EXPECT_EQ(h.send("AT+CREG=2;+CGREG=2"), ok());
    EXPECT_EQ(h.send("AT+CREG?"), ok("+CREG: 2,1,\"1A2B\",\"00C3D4E5\",2"));
    EXPECT_EQ(h.send("AT+CGREG?"), ok("+CGREG: 2,1,\"1A2B\",\"00C3D4E5\",2"));
    EXPECT_EQ(h.directive("registration roaming"), "");
    // An unsolicited report starts with the state, while the answer to a query puts the report
    // mode before it. Here 5 is roaming, and one directive changes both domains.
    EXPECT_EQ(h.modem.flush().text(),
              "\r\n+CREG: 5,\"1A2B\",\"00C3D4E5\",2\r\n\r\n+CGREG: 5,\"1A2B\",\"00C3D4E5\",2\r\n");
    EXPECT_EQ(h.send("AT+CREG=3"), "\r\n+CME ERROR: Incorrect parameters\r\n");
}

TEST(NetworkCommands, ReportsLteRegistrationInEveryMode) {
    struct Step {
        const char* command;  // a command, or a directive when it does not start with AT
        std::string answer;   // the answer, or for a directive what the modem then reports
    };
    // The steps run on one modem, so each depends on those before it. Only CEREG reports are
    // switched on, which is why the other domains stay silent. Roaming outlasts turning the radio
    // off and on, so the later query gives 0,5.
    const std::vector<Step> steps = {
        {"AT+CEREG=?", ok("+CEREG: (0-2)")},
        {"AT+CEREG?", ok("+CEREG: 0,0")},  // registered on UMTS: not on LTE
        {"AT+CEREG=1", ok()},
        {"technology lte LTE", "\r\n+CEREG: 1\r\n"},
        {"AT+CEREG?", ok("+CEREG: 1,1")},
        {"AT+CEREG=2;+CEREG?", ok("+CEREG: 2,1,\"1A2B\",\"00C3D4E5\",7")},
        {"AT+CREG?", ok("+CREG: 0,1")},
        {"registration roaming", "\r\n+CEREG: 5,\"1A2B\",\"00C3D4E5\",7\r\n"},
        {"AT+CFUN=4", ok() + "\r\n+CEREG: 0\r\n"},
        {"AT+CEREG=0", ok()},
        {"AT+CFUN=1", ok()},
        {"AT+CEREG?", ok("+CEREG: 0,5")},
        {"AT+CEREG=3", "\r\n+CME ERROR: Incorrect parameters\r\n"},
    };
    ModemHarness h;
    for (const Step& step : steps) {
        std::string command = step.command;
        if (command.starts_with("AT")) {
            EXPECT_EQ(h.send(command), step.answer) << command;
        } else {
            // A directive returns only its own error text. What the modem reports because of it
            // has to be collected with flush.
            EXPECT_EQ(h.directive(command), "") << command;
            EXPECT_EQ(h.modem.flush().text(), step.answer) << command;
        }
    }
}

TEST(NetworkCommands, OnLteCanReportTheRegistrationInCeregAlone) {
    ModemHarness h;
    h.script("technology lte LTE\nlte-reports eps");
    // With "eps" the other two domains read as not registered although the modem has service,
    // which the operator answer confirms with technology 7.
    EXPECT_EQ(h.send("AT+CREG?;+CGREG?;+CEREG?"), ok("+CREG: 0,0\r\n\r\n+CGREG: 0,0\r\n\r\n+CEREG: 0,1"));
    EXPECT_EQ(h.send("AT+COPS?"), ok("+COPS: 0,0,\"Norvane\",7")) << "still in service";
    h.send("AT+CREG=1;+CGREG=1;+CEREG=1");
    EXPECT_EQ(h.directive("technology lte none"), "");
    // Losing LTE moves the modem to UMTS, so the first two domains go from 0 to 1 while CEREG goes
    // to 0.
    EXPECT_EQ(h.modem.flush().text(), "\r\n+CREG: 1\r\n\r\n+CGREG: 1\r\n\r\n+CEREG: 0\r\n")
        << "off LTE every domain reports again";
    EXPECT_EQ(h.directive("lte-reports all"), "");
    EXPECT_EQ(h.directive("lte-reports some"), "lte-reports: all or eps");
}

TEST(NetworkCommands, AnswersTheOperatorInTheChosenFormat) {
    ModemHarness h;
    EXPECT_EQ(h.send("AT+COPS?"), ok("+COPS: 0,0,\"Norvane\",2"));
    // Mode 3 sets only the format of the name, so the selection mode in the answer stays 0. It
    // needs the format value, and without one it is refused.
    EXPECT_EQ(h.send("AT+COPS=3,2;+COPS?"), ok("+COPS: 0,2,\"99901\",2"));
    EXPECT_EQ(h.send("AT+COPS=3,1;+COPS?"), ok("+COPS: 0,1,\"Norvane\",2"));
    EXPECT_EQ(h.send("AT+COPS=3,0;+CSCS=\"UCS2\";+COPS?"),
              ok("+COPS: 0,0,\"004E006F007200760061006E0065\",2"));
    EXPECT_EQ(h.send("AT+COPS=3"), "\r\n+CME ERROR: Incorrect parameters\r\n");
}

TEST(NetworkCommands, ReportsTheAccessTechnologyInUse) {
    struct Case {
        const char* script;
        const char* cops;
    };
    // The modem uses the best technology switched on: LTE (7), then UMTS (2), then GSM (0). The
    // detailed style gives 6 in place of 2 and 3 in place of 0. With none left, there is no
    // operator to name.
    const Case cases[] = {
        {"", "+COPS: 0,0,\"Norvane\",2"},
        {"technology lte LTE", "+COPS: 0,0,\"Norvane\",7"},
        {"technology umts none", "+COPS: 0,0,\"Norvane\",0"},
        {"act-style detailed", "+COPS: 0,0,\"Norvane\",6"},
        {"act-style detailed\ntechnology umts none", "+COPS: 0,0,\"Norvane\",3"},
        {"technology gsm none\ntechnology umts none", "+COPS: 0"},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        h.script(c.script);
        EXPECT_EQ(h.send("AT+COPS?"), ok(c.cops)) << c.script;
    }
}

TEST(NetworkCommands, ListsOperatorsPerTechnology) {
    ModemHarness h;
    h.script("technology lte LTE");
    // Each operator is listed once per technology it offers. The first number is 2 for the network
    // in use, 1 for an available one and 3 for a forbidden one, so only the LTE entry of the
    // serving network has 2. The closing ranges are the selection modes and name formats.
    EXPECT_EQ(
        h.send("AT+COPS=?"),
        ok("+COPS: (1,\"Norvane\",\"Norvane\",\"99901\",0),(1,\"Norvane\",\"Norvane\",\"99901\",2),"
           "(2,\"Norvane\",\"Norvane\",\"99901\",7),(1,\"Other Net\",\"Other\",\"99902\",0),"
           "(1,\"Other Net\",\"Other\",\"99902\",2),(3,\"Barred Net\",\"Barred\",\"99903\",0),,(0-4),(0-2)"));
}

TEST(NetworkCommands, SelectsOperatorsByHandAndBack) {
    struct Case {
        const char* command;
        const char* answer;
        const char* registration;
    };
    // Each case starts on the home network, so 5 means that the other operator was really
    // selected. A failed selection leaves the old registration alone. Mode 4 falls back to
    // automatic selection when the operator is not found, so it answers OK where mode 1 fails.
    const Case cases[] = {
        {"AT+COPS=1,2,\"99902\"", "\r\nOK\r\n", "+CREG: 0,5"},
        {"AT+COPS=1,0,\"Other Net\",2", "\r\nOK\r\n", "+CREG: 0,5"},
        {"AT+COPS=1,2,\"99901\",2", "\r\nOK\r\n", "+CREG: 0,1"},
        {"AT+COPS=1,2,\"99903\"", "\r\n+CME ERROR: network not allowed - emergency calls only\r\n",
         "+CREG: 0,1"},
        {"AT+COPS=1,2,\"12345\"", "\r\n+CME ERROR: no network service\r\n", "+CREG: 0,1"},
        {"AT+COPS=1,2,\"99902\",7", "\r\n+CME ERROR: no network service\r\n", "+CREG: 0,1"},
        {"AT+COPS=4,2,\"12345\"", "\r\nOK\r\n", "+CREG: 0,1"},
        {"AT+COPS=2", "\r\nOK\r\n", "+CREG: 0,0"},
        {"AT+COPS=1", "\r\n+CME ERROR: Incorrect parameters\r\n", "+CREG: 0,1"},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        EXPECT_EQ(h.send(c.command), c.answer) << c.command;
        EXPECT_EQ(h.send("AT+CREG?"), ok(c.registration)) << c.command;
    }
}

TEST(NetworkCommands, ManualSelectionShowsInTheOperatorAnswerUntilAutomaticAgain) {
    ModemHarness h;
    h.send("AT+COPS=1,2,\"99902\"");
    EXPECT_EQ(h.send("AT+COPS?"), ok("+COPS: 1,2,\"99902\",2"));
    h.send("AT+COPS=0");
    // Automatic selection returns to the home network, but the numeric format set by the manual
    // command stays.
    EXPECT_EQ(h.send("AT+COPS?"), ok("+COPS: 0,2,\"99901\",2"));
}

TEST(NetworkCommands, RegistrationFollowsTheNetworkScript) {
    struct Case {
        const char* script;
        const char* creg;
    };
    // Whether the state is 1 or 5 depends on comparing the serving network with the home network,
    // so moving both to 99902 gives 1 again. A barred network, or one whose only technology is
    // switched off, leaves the modem searching with 2.
    const Case cases[] = {
        {"serving 99902", "+CREG: 0,5"},
        {"home-network 99902\nserving 99902", "+CREG: 0,1"},
        {"registration denied", "+CREG: 0,3"},
        {"registration searching", "+CREG: 0,2"},
        {"serving 99903", "+CREG: 0,2"},
        {"operator 99904 \"Far Net\" Far rats=gsm\nserving 99904\ntechnology gsm none", "+CREG: 0,2"},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        h.script(c.script);
        EXPECT_EQ(h.send("AT+CREG?"), ok(c.creg)) << c.script;
    }
}

TEST(NetworkCommands, ReportsTheScriptedSignal) {
    ModemHarness h;
    h.script("signal 7 3");
    EXPECT_EQ(h.send("AT+CSQ"), ok("+CSQ: 7,3"));
    EXPECT_EQ(h.send("AT+CSQ=?"), ok("+CSQ: (0-31,99),(0-7,99)"));
    // Strength values between 31 and 99 mean nothing, so 40 is refused, and the message names both
    // ranges whichever value was wrong.
    EXPECT_EQ(h.directive("signal 40"), "signal: 0-31 or 99, 0-7 or 99");
}

}  // namespace
}  // namespace modemsim
