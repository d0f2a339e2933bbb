// What one command answers: information lines and a final result.
#pragma once

#include <string>
#include <vector>

namespace modemsim {

enum class Final {
    Ok,
    Error,     // plain ERROR whatever +CMEE says
    CmeError,  // +CME ERROR, or ERROR while +CMEE is 0
    CmsError,  // +CMS ERROR of the message service
    Connect,
    NoCarrier,
    Prompt,  // the "> " prompt of a message being entered
};

struct Reply {
    std::vector<std::string> lines;
    Final final = Final::Ok;
    int code = 0;

    static Reply ok() { return {}; }
    static Reply error() { return {{}, Final::Error, 0}; }
    static Reply cme(int code) { return {{}, Final::CmeError, code}; }
    static Reply cms(int code) { return {{}, Final::CmsError, code}; }
    static Reply connect() { return {{}, Final::Connect, 0}; }
    static Reply noCarrier() { return {{}, Final::NoCarrier, 0}; }
    static Reply prompt() { return {{}, Final::Prompt, 0}; }
    static Reply info(std::string line) { return {{std::move(line)}, Final::Ok, 0}; }
};

// Mobile equipment error codes used by the simulator.
namespace cme {
constexpr int kPhoneFailure = 0;
constexpr int kNotAllowed = 3;
constexpr int kNotSupported = 4;
constexpr int kSimNotInserted = 10;
constexpr int kSimPinRequired = 11;
constexpr int kSimPukRequired = 12;
constexpr int kSimFailure = 13;
constexpr int kSimBusy = 14;
constexpr int kIncorrectPassword = 16;
constexpr int kMemoryFull = 20;
constexpr int kInvalidIndex = 21;
constexpr int kNotFound = 22;
constexpr int kTextTooLong = 24;
constexpr int kInvalidTextChars = 25;
constexpr int kDialStringTooLong = 26;
constexpr int kInvalidDialChars = 27;
constexpr int kNoNetworkService = 30;
constexpr int kNetworkNotAllowed = 32;
constexpr int kNetworkPersonalisationPinRequired = 40;
constexpr int kIncorrectParameters = 50;
}  // namespace cme

// Message service error codes.
namespace cms {
constexpr int kNotAllowed = 302;
constexpr int kNotSupported = 303;
constexpr int kInvalidPduParameter = 304;
constexpr int kInvalidTextParameter = 305;
constexpr int kSimNotInserted = 310;
constexpr int kSimPinRequired = 311;
constexpr int kSimFailure = 313;
constexpr int kSimBusy = 314;
constexpr int kSimPukRequired = 316;
constexpr int kInvalidMemoryIndex = 321;
constexpr int kMemoryFull = 322;
constexpr int kSmscAddressUnknown = 330;
constexpr int kNoNetworkService = 331;
constexpr int kUnknownError = 500;
}  // namespace cms

}  // namespace modemsim
