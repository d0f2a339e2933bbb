// PIN, PUK, the PIN lock and what a locked or missing SIM refuses.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

const std::string kIncorrect = "\r\n+CME ERROR: incorrect password\r\n";
const std::string kPukRequired = "\r\n+CME ERROR: SIM PUK required\r\n";

TEST(SimCommands, ThreeWrongPinsAskForThePukAndThePukSetsANewPin) {
    ModemHarness h;
    h.script("pin-lock on\npin 1111\npuk 87654321");
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: SIM PIN"));
    // The PIN counts as a try with or without quotes; the third wrong one changes the state.
    EXPECT_EQ(h.send("AT+CPIN=2222"), kIncorrect);
    EXPECT_EQ(h.send("AT+CPIN=\"2222\""), kIncorrect);
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: SIM PIN"));
    EXPECT_EQ(h.send("AT+CPIN=2222"), kIncorrect);
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: SIM PUK"));
    EXPECT_EQ(h.send("AT+CPIN=1111"), kPukRequired) << "the right PIN no longer helps";
    EXPECT_EQ(h.send("AT+CPIN=\"11111111\",\"4321\""), kIncorrect);
    // The PUK is right this time, so the refusal is due to the new PIN.
    EXPECT_EQ(h.send("AT+CPIN=\"87654321\",\"12\""), "\r\n+CME ERROR: Incorrect parameters\r\n")
        << "a new PIN must have 4 to 8 digits";
    // The PUK both sets the new PIN and unlocks the session, with no separate PIN entry.
    EXPECT_EQ(h.send("AT+CPIN=\"87654321\",\"4321\""), ok());
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: READY"));
    // The lock is still on, so a restart asks for the PIN again and shows which one the SIM now
    // holds.
    h.directive("reset");
    EXPECT_EQ(h.send("AT+CPIN=1111"), kIncorrect) << "the old PIN is gone";
    EXPECT_EQ(h.send("AT+CPIN=4321"), ok());
    EXPECT_EQ(h.modem.sim().pinTries(), SimCard::kPinTries) << "a right PIN restores the tries";
}

TEST(SimCommands, TenWrongPuksBlockTheSim) {
    ModemHarness h;
    // Starts with no PIN tries left, so the PUK is asked for at once.
    h.script("pin-tries 0");
    // Leaves exactly one PUK try, to show that the SIM still asks for the PUK before the last
    // wrong one makes it fail for good.
    for (int i = 0; i < SimCard::kPukTries - 1; ++i)
        EXPECT_EQ(h.send("AT+CPIN=\"00000000\",\"1234\""), kIncorrect);
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: SIM PUK"));
    EXPECT_EQ(h.send("AT+CPIN=\"00000000\",\"1234\""), kIncorrect);
    EXPECT_EQ(h.send("AT+CPIN?"), "\r\n+CME ERROR: SIM failure\r\n");
    EXPECT_EQ(h.send("AT+CPIN=\"12345678\",\"1234\""), "\r\n+CME ERROR: SIM failure\r\n");
}

TEST(SimCommands, PinLockNeedsThePinAndTakesEffectAtPowerUp) {
    ModemHarness h;
    EXPECT_EQ(h.send("AT+CLCK=\"SC\",2"), ok("+CLCK: 0"));
    EXPECT_EQ(h.send("AT+CLCK=\"SC\",1,\"9999\""), kIncorrect);
    // A wrong password here uses the same counter as AT+CPIN, down from 3 to 2.
    EXPECT_EQ(h.modem.sim().pinTries(), 2);
    EXPECT_EQ(h.send("AT+CLCK=\"SC\",1,\"1234\""), ok());
    EXPECT_EQ(h.send("AT+CLCK=\"SC\",2"), ok("+CLCK: 1"));
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: READY")) << "the running session stays unlocked";
    // Restarts the modem, which is when the new lock starts to count.
    EXPECT_EQ(h.send("AT+CFUN=1,1"), ok());
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: SIM PIN"));
    // The lock cannot be removed with its password alone; after a restart the PIN has to be
    // entered first.
    EXPECT_EQ(h.send("AT+CLCK=\"SC\",0,\"1234\""), "\r\n+CME ERROR: SIM PIN required\r\n");
    EXPECT_EQ(h.send("AT+CLCK=\"AO\",2"), "\r\n+CME ERROR: operation not supported\r\n");
}

TEST(SimCommands, WrongPinsThroughTheLockCommandAlsoBlockThePin) {
    ModemHarness h;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.send("AT+CLCK=\"SC\",1,\"0000\""), kIncorrect);
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: SIM PUK"));
}

TEST(SimCommands, ChangesThePinOnlyWhileTheLockIsOn) {
    ModemHarness h;
    // The PIN is right, so the refusal comes from the lock being off.
    EXPECT_EQ(h.send("AT+CPWD=\"SC\",\"1234\",\"5678\""), "\r\n+CME ERROR: operation not allowed\r\n");
    h.send("AT+CLCK=\"SC\",1,\"1234\"");
    // The new PIN is checked for length before the old one is tried against the SIM, which is why
    // the counter stays at 3.
    EXPECT_EQ(h.send("AT+CPWD=\"SC\",\"1234\",\"56\""), "\r\n+CME ERROR: Incorrect parameters\r\n");
    EXPECT_EQ(h.modem.sim().pinTries(), 3) << "a bad new PIN uses no try";
    EXPECT_EQ(h.send("AT+CPWD=\"SC\",\"0000\",\"5678\""), kIncorrect);
    EXPECT_EQ(h.send("AT+CPWD=\"SC\",\"1234\",\"5678\""), ok());
    h.directive("reset");
    // After the restart the changed PIN opens the SIM, so the change was stored and not just
    // accepted.
    EXPECT_EQ(h.send("AT+CPIN=5678"), ok());
}

TEST(SimCommands, NetworkPersonalisationAsksItsOwnCode) {
    ModemHarness h;
    h.script("network-lock 12345678");
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: PH-NET PIN"));
    // The SIM's own PIN is no answer here; the code set by the directive is.
    EXPECT_EQ(h.send("AT+CPIN=1234"), kIncorrect);
    EXPECT_EQ(h.send("AT+CPIN=12345678"), ok());
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: READY"));
}

TEST(SimCommands, CommandsThatNeedTheSimSayWhatIsMissing) {
    struct Case {
        const char* script;
        const char* command;
        const char* expected;
    };
    // The same missing PIN is a CMS error for message commands and a CME error for the others.
    // Registration can be asked without a SIM, and then reads 0, not registered.
    const Case cases[] = {
        {"pin-lock on", "AT+CIMI", "\r\n+CME ERROR: SIM PIN required\r\n"},
        {"pin-lock on", "AT+CPBR=1", "\r\n+CME ERROR: SIM PIN required\r\n"},
        {"pin-lock on", "AT+CMGL=4", "\r\n+CMS ERROR: SIM PIN required\r\n"},
        {"pin-tries 0", "AT+CPMS?", "\r\n+CMS ERROR: SIM PUK required\r\n"},
        {"sim absent", "AT+CPIN?", "\r\n+CME ERROR: SIM not inserted\r\n"},
        {"sim absent", "AT+CIMI", "\r\n+CME ERROR: SIM not inserted\r\n"},
        {"sim failure", "AT+CPIN?", "\r\n+CME ERROR: SIM failure\r\n"},
        {"sim absent", "AT+CREG?", "\r\n+CREG: 0,0\r\n\r\nOK\r\n"},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        h.script(c.script);
        EXPECT_EQ(h.send(c.command), c.expected) << c.script << " / " << c.command;
    }
}

}  // namespace
}  // namespace modemsim
