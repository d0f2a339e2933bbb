#pragma once
// The SIM's answer to restricted access ("AT+CRSM"):
// "+CRSM: <sw1>,<sw2>[,"<hex data>"]" (the quotes are left off by some modems).

#include <QByteArray>
#include <QString>
#include <optional>

namespace pn::answers {

struct SimAccessResponse {
    int sw1 = 0;      // 0 to 255
    int sw2 = 0;      // 0 to 255
    QByteArray data;  // the response data's bytes, empty when none was given

    // The command worked: sw1 0x90 (normal end), 0x91 (with extra information) or 0x92 (done after retries).
    bool isSuccess() const { return sw1 == 0x90 || sw1 == 0x91 || sw1 == 0x92; }
};

// The first "+CRSM:" line; none when it is missing, a status word is out of
// range, or the data is not an even number of hexadecimal digits.
std::optional<SimAccessResponse> parseSimAccess(const QString& response);

}  // namespace pn::answers

namespace pn::answers {

// The SIM's answer to generic access ("AT+CSIM"): "+CSIM: <length>,"<hex>"",
// the response data followed by the two status bytes. None when the line is
// missing, the length does not count the hexadecimal digits, or fewer than
// two octets came.
std::optional<SimAccessResponse> parseGenericSimAccess(const QString& response);

// A SELECT worked: 0x90 0x00, or 0x61 (UICC) / 0x9F (SIM) with response bytes waiting.
inline bool isSelectSuccess(const SimAccessResponse& response) {
    return (response.sw1 == 0x90 && response.sw2 == 0x00) || response.sw1 == 0x61 || response.sw1 == 0x9F;
}

}  // namespace pn::answers
