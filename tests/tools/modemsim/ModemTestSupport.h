// A modem driven in virtual time, with echo off so that answers read plainly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/modemsim/Directives.h"
#include "tools/modemsim/Family.h"
#include "tools/modemsim/Modem.h"

namespace modemsim::testing {

class ModemHarness {
  public:
    explicit ModemHarness(const Family& family = genericFamily()) : modem(family) {
        modem.defaultSettings().echo = false;
        modem.settings().echo = false;
    }

    // Sends the line with a carriage return; everything written, pauses ignored.
    std::string send(const std::string& line) { return modem.receive(line + "\r", now).text(); }
    Output sendRaw(const std::string& bytes) { return modem.receive(bytes, now); }
    // Moves virtual time on and collects what falls due.
    std::string advance(Modem::Millis millis) {
        now += millis;
        return modem.advance(now).text();
    }
    void script(const std::string& text) { ASSERT_EQ(applyScript(modem, text), ""); }
    std::string directive(const std::string& line) {
        std::string error;
        auto words = splitDirective(line, &error);
        if (!words) return error;
        return applyDirective(modem, *words);
    }

    Modem modem;
    Modem::Millis now = 0;
};

inline std::string ok(const std::string& information = {}) {
    return information.empty() ? "\r\nOK\r\n" : "\r\n" + information + "\r\n\r\nOK\r\n";
}

}  // namespace modemsim::testing
