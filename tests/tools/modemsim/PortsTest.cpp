// A modem with several ports: one SIM, network and storage behind them, but each port with its
// own settings, command line and call, and unsolicited results on the control port only.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ok;

constexpr size_t kData = 0;
constexpr size_t kControl = 1;

class Ports : public ::testing::Test {
  protected:
    // Three ports, of which the one with index kControl gets the unsolicited results.
    Ports() : modem(genericFamily(), 3, kControl) {}

    // Sends a whole line and returns what came out on that same port. Output on other ports is
    // dropped here, so tests that look at two ports call receive and keep the Output.
    std::string send(size_t port, const std::string& line) {
        return modem.receive(port, line + "\r", now).text(port);
    }

    Modem modem;
    // Stays at 0 in these tests, as none of them waits for anything.
    Modem::Millis now = 0;
};

TEST_F(Ports, KeepTheirOwnSettingsAndLines) {
    // The line that turns echo off is itself still echoed.
    EXPECT_EQ(send(kData, "ATE0"), "ATE0\r" + ok());
    EXPECT_EQ(send(kControl, "AT"), "AT\r" + ok()) << "the control port still echoes";
    EXPECT_EQ(send(kData, "ATV0"), "0\r");
    EXPECT_EQ(send(kControl, "AT+CMEE=1;+CSCS=\"UCS2\""), "AT+CMEE=1;+CSCS=\"UCS2\"\r" + ok());
    EXPECT_EQ(send(kData, "AT+CSCS?"), "+CSCS: \"IRA\"\r\n0\r") << "numeric on the data port only";

    // Half a line on one port is not finished by the other's carriage return.
    EXPECT_EQ(modem.receive(kData, "AT+CG", now).text(), "");
    // The number instead of a text comes from the +CMEE=1 given on this port above.
    EXPECT_EQ(send(kControl, "AT+XYZ"), "AT+XYZ\r\r\n+CME ERROR: 4\r\n");
    // The rest of the line completes the AT+CGMI begun before the other port's command. No echo
    // and a numeric result: the data port's own ATE0 and ATV0 hold.
    EXPECT_EQ(modem.receive(kData, "MI\r", now).text(kData), "Pultaro\r\n0\r");
}

TEST_F(Ports, ShareTheSimAndTheNetwork) {
    modem.changeSettings([](Settings& s) { s.echo = false; });
    ASSERT_EQ(applyScript(modem, "pin-lock on"), "");
    // The PIN lock takes effect at power-up, so without this the SIM would still be ready.
    modem.powerCycle(now);
    EXPECT_EQ(send(kData, "AT+CPIN?"), ok("+CPIN: SIM PIN"));
    EXPECT_EQ(send(kControl, "AT+CPIN=1234"), ok());
    EXPECT_EQ(send(kData, "AT+CPIN?"), ok("+CPIN: READY"));
    EXPECT_EQ(send(kData, "AT+CFUN=4"), ok());
    // The radio was switched off through the data port, and the control port sees the registration
    // gone.
    EXPECT_EQ(send(kControl, "AT+CREG?"), ok("+CREG: 0,0"));
}

TEST_F(Ports, SendUnsolicitedResultsToTheControlPort) {
    modem.changeSettings([](Settings& s) { s.echo = false; });
    EXPECT_EQ(send(kControl, "AT+CREG=1"), ok());
    Output out = modem.receive(kData, "AT+CFUN=4\r", now);
    EXPECT_EQ(out.text(kData), ok());
    EXPECT_EQ(out.text(kControl), "\r\n+CREG: 0\r\n");
    EXPECT_EQ(send(kData, "AT+CREG=1"), ok());
    // Both ports have now asked for reports, yet exactly one +CREG line follows the result.
    EXPECT_EQ(modem.receive(kControl, "AT+CFUN=1\r", now).text(), ok() + "\r\n+CREG: 1\r\n")
        << "the data port's report mode does not add reports";
}

TEST_F(Ports, CarryADataCallOnOnePortWhileAnotherAnswers) {
    modem.changeSettings([](Settings& s) { s.echo = false; });
    EXPECT_EQ(send(kData, "ATD*99#"), "\r\nCONNECT\r\n");
    EXPECT_EQ(modem.mode(kData), Modem::Mode::Data);
    EXPECT_EQ(send(kControl, "AT+CSQ"), ok("+CSQ: 20,99"));
    EXPECT_EQ(send(kControl, "ATD*99#"), "\r\nNO CARRIER\r\n") << "one packet call at a time";
    // A directive returns an error text, empty on success. The output it causes waits in the modem
    // until flush collects it.
    EXPECT_EQ(applyDirective(modem, {"carrier-loss"}), "");
    Output out = modem.flush();
    EXPECT_EQ(out.text(kData), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(out.text(kControl), "");
    EXPECT_EQ(modem.mode(kData), Modem::Mode::Command);
}

}  // namespace
}  // namespace modemsim
