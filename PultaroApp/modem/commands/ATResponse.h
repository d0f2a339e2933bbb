#pragma once
// Judging a modem's answer and taking named captures out of it. The answer is
// outside input: any text, of any length up to what a port collects.

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pn {

// Failed when a line begins with "+CME ERROR:"; otherwise succeeded when a
// line begins with "OK". Anything else (a bare "ERROR", nothing, a prompt)
// is a failure. Case is ignored.
bool ATIsSuccessfulResponse(const QString& answer);

// The SIM asks to be asked again later: "+CME ERROR: SIM busy" in words or
// as its number, 14.
bool ATIsSimBusyResponse(const QString& answer);

// The modem does not know the command: a bare "ERROR", "COMMAND NOT SUPPORT",
// or "+CME ERROR:" with "operation not supported" (4) or "unknown" (100), in
// words or as the number. Any other error ("SIM PIN required" while the SIM
// starts, "SIM busy", "no network service") says the command exists.
bool ATIsUnknownCommandResponse(const QString& answer);

// The modem said something of its own: after the echo of the command line
// (if any) there is more than blanks and line ends. A modem that hangs
// still echoes what it is sent, or leaves nothing at all.
bool ATHasAnswer(const QString& answer, const QString& commandLine);

// Group name to captured text for the pattern's first match in the text;
// unnamed groups and groups that took no part are left out. Empty when the
// pattern does not match or does not compile.
QVariantMap ATCaptureNamesAndValues(const QString& pattern, const QString& text);

struct ATMatches {
    std::optional<QVariantMap> parsed;  // none when nothing matched
    bool multiple = false;              // parsed is {"responses": [...]}
};

// Every match of the pattern ("^" and "$" at each line) with its named
// captures: none for no match; a single match as its own dictionary when
// `flattenUnique`; otherwise {"responses": [one dictionary per match]}.
ATMatches ATExtractAllMatches(const QString& pattern, const QString& text, bool flattenUnique);

}  // namespace pn
