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
