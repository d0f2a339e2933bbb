/*
 * Turns the outcome of a command into the bytes sent on the line, shaped by the verbose, quiet and
 * error-mode settings in ResultStyle. Information lines, unsolicited lines and the detailed errors
 * share one framing helper, while the plain result codes are spelled out in formatFinal. Error
 * texts come from two lookup tables with a fallback for codes they lack. Nothing here keeps state
 * between calls apart from those constant tables.
 */
#include "tools/modemsim/ResultFormat.h"

#include <map>

namespace modemsim {

namespace {

// The table is built on the first call and then shared, so the iterator from find and the end it
// is compared with belong to the same map.
const std::map<int, std::string>& cmeTexts() {
    static const std::map<int, std::string> texts = {
        {0, "phone failure"},
        {3, "operation not allowed"},
        {4, "operation not supported"},
        {10, "SIM not inserted"},
        {11, "SIM PIN required"},
        {12, "SIM PUK required"},
        {13, "SIM failure"},
        {14, "SIM busy"},
        {15, "SIM wrong"},
        {16, "incorrect password"},
        {20, "memory full"},
        {21, "invalid index"},
        {22, "not found"},
        {24, "text string too long"},
        {25, "invalid characters in text string"},
        {26, "dial string too long"},
        {27, "invalid characters in dial string"},
        {30, "no network service"},
        {31, "network timeout"},
        {32, "network not allowed - emergency calls only"},
        {40, "network personalization PIN required"},
        {50, "Incorrect parameters"},
        {100, "unknown"},
    };
    return texts;
}

const std::map<int, std::string>& cmsTexts() {
    static const std::map<int, std::string> texts = {
        {302, "operation not allowed"},
        {303, "operation not supported"},
        {304, "invalid PDU mode parameter"},
        {305, "invalid text mode parameter"},
        {310, "SIM not inserted"},
        {311, "SIM PIN required"},
        {313, "SIM failure"},
        {314, "SIM busy"},
        {316, "SIM PUK required"},
        {321, "invalid memory index"},
        {322, "memory full"},
        {330, "SMSC address unknown"},
        {331, "no network service"},
        {500, "unknown error"},
    };
    return texts;
}

std::string wrap(const ResultStyle& style, const std::string& text) {
    return style.verbose ? "\r\n" + text + "\r\n" : text + "\r\n";
}

}  // namespace

std::string cmeErrorText(int code) {
    auto it = cmeTexts().find(code);
    return it != cmeTexts().end() ? it->second : "unknown";
}

std::string cmsErrorText(int code) {
    auto it = cmsTexts().find(code);
    return it != cmsTexts().end() ? it->second : "unknown error";
}

// The lines of one command share a single frame: "a" and "b" give "\r\na\r\nb\r\n" when verbose
// and "a\r\nb\r\n" otherwise. No lines give no bytes at all, rather than an empty frame. The quiet
// setting is not consulted here.
std::string formatInformation(const ResultStyle& style, const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    std::string body;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) body += "\r\n";
        body += lines[i];
    }
    return wrap(style, body);
}

std::string formatFinal(const ResultStyle& style, Final final, int code) {
    // This must come before the quiet test, or a quiet modem would never show the prompt.
    if (final == Final::Prompt) return "\r\n> ";
    if (style.quiet) return {};
    switch (final) {
        case Final::Ok:
            // The numeric codes end in a carriage return alone, unlike text framed by wrap, which
            // ends in "\r\n" in both modes.
            return style.verbose ? "\r\nOK\r\n" : "0\r";
        case Final::Connect:
            return style.verbose ? "\r\nCONNECT\r\n" : "1\r";
        case Final::NoCarrier:
            return style.verbose ? "\r\nNO CARRIER\r\n" : "3\r";
        case Final::Error:
            return style.verbose ? "\r\nERROR\r\n" : "4\r";
        case Final::CmeError:
            // Mode 0 hides the code behind the plain error, mode 2 gives the text and other values
            // the number. Code 11 thus shows as ERROR, "+CME ERROR: SIM PIN required" or "+CME
            // ERROR: 11".
            if (style.cmee == 0) return style.verbose ? "\r\nERROR\r\n" : "4\r";
            return wrap(style,
                        "+CME ERROR: " + (style.cmee == 2 ? cmeErrorText(code) : std::to_string(code)));
        case Final::CmsError:
            // Message errors keep their prefix even in mode 0, where code 310 gives "+CMS ERROR:
            // 310".
            return wrap(style,
                        "+CMS ERROR: " + (style.cmee == 2 ? cmsErrorText(code) : std::to_string(code)));
        case Final::Prompt:
            break;
    }
    return {};
}

// Quiet suppresses final results but not these lines.
std::string formatUnsolicited(const ResultStyle& style, const std::string& line) { return wrap(style, line); }

}  // namespace modemsim
