/*
 * Numbers and dates each connection record, counting up as lines are formatted.
 */
#include "logcore/LCLogFileFormatterDefaultConnections.h"

#include <cstdio>

std::optional<std::string> LCLogFileFormatterDefaultConnections::formatLogMessage(
    const LCLogMessage& message) {
    char number[24];
    // 1 gives 00000001; past 99999999 the number just grows wider, and 24 bytes hold any long
    // long.
    const int length = std::snprintf(number, sizeof number, "%08lld", counter_++);
    std::string line(number, static_cast<std::size_t>(length));
    line += " | ";
    dateText_.append(message.timestamp, line);
    line += " | ";
    line += message.logMsg;
    return line;
}
