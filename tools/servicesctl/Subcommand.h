#pragma once
// One subcommand of servicesctl: its name, its arguments for the usage text
// and what runs it. A subcommand answers the program's exit status: 0 when
// the input is taken, 1 when it is refused, kUsage for wrong arguments.

#include <QString>
#include <QStringList>
#include <cstdio>

namespace servicesctl {

inline constexpr int kTaken = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsage = 64;

struct Subcommand {
    const char* name;
    const char* arguments;  // as the usage text shows them
    const char* summary;
    int (*run)(const QStringList& arguments);
};

inline void printLine(const QString& text) { std::fputs(text.toUtf8().append('\n').constData(), stdout); }
inline void printError(const QString& text) { std::fputs(text.toUtf8().append('\n').constData(), stderr); }

}  // namespace servicesctl
