// How answers look on the line under the E, V, Q and +CMEE settings.
#pragma once

#include <string>

#include "tools/modemsim/Reply.h"

namespace modemsim {

struct ResultStyle {
    bool verbose = true;  // V1
    bool quiet = false;   // Q1
    int cmee = 0;         // +CMEE mode
};

// Information text of one command: header and trailer in verbose mode, trailer only in numeric mode.
std::string formatInformation(const ResultStyle& style, const std::vector<std::string>& lines);
// The final result code; empty when quiet. The message prompt ignores quiet and verbose.
std::string formatFinal(const ResultStyle& style, Final final, int code);
// An unsolicited result line.
std::string formatUnsolicited(const ResultStyle& style, const std::string& line);

std::string cmeErrorText(int code);
std::string cmsErrorText(int code);

}  // namespace modemsim
