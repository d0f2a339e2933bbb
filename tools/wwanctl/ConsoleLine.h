#pragma once
// One line of the command's report on standard output, flushed at once so
// that a reader on a pipe sees it as it happens.

#include <QString>
#include <cstdio>

inline void printLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
