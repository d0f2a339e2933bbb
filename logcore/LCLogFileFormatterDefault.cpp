/*
 * Turns a record into a dated line for the application log.
 */
#include "logcore/LCLogFileFormatterDefault.h"

std::optional<std::string> LCLogFileFormatterDefault::formatLogMessage(const LCLogMessage& message) {
    std::string line;
    // 25 is 23 characters of date plus two blanks; one byte is spare.
    line.reserve(25 + message.logMsg.size() + 1);
    dateText_.append(message.timestamp, line);
    line += "  ";
    line += message.logMsg;
    return line;
}
