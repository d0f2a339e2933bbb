#pragma once
// What one maintenance update read from the modem, handed to the device on
// the main thread. A field is left empty when its query failed or its answer
// did not read.

#include <QString>
#include <optional>

#include "PultaroApp/modem/answers/SignalQualityAnswer.h"

struct KVDeviceUpdate {
    // The modem answered the signal query at all (even with an error);
    // false when it stayed silent, and then nothing else was asked.
    bool answered = false;
    // "signalLevel": the signal query's answer; none logs "Error getting signal level".
    std::optional<pn::answers::SignalQuality> signal;
    // "networkSelectionMode" and "networkTech": from the operator answer.
    std::optional<int> networkSelectionMode;
    std::optional<int> networkTech;
    // "decodedNetworkTech": the technology decoder's code, when it gave one other than -1.
    std::optional<int> decodedNetworkTech;
    // The modem family's decoder ran: without decodedNetworkTech, it found no technology.
    bool familyDecoderRan = false;
    // "carrierName": the operator's name, when one was obtained.
    std::optional<QString> carrierName;
    // "networkRegistration" and "networkRegistrationBasic": the whole answers
    // to "AT+CREG?" and "AT+CGREG?".
    std::optional<QString> networkRegistration;
    std::optional<QString> networkRegistrationBasic;
    // The whole answer to "AT+CEREG?", when it was asked and succeeded; and
    // whether the modem refused it (it has no such command: asking again is
    // pointless).
    std::optional<QString> epsRegistration;
    bool epsRegistrationRefused = false;
    // "zoneRaw" and "zoneFlags": the service-provider name file, when it was asked for and read.
    std::optional<QString> zoneRaw;
    std::optional<QString> zoneFlags;
};
