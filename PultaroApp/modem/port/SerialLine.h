#pragma once
// Opening and closing a modem's serial device file: exclusive, raw 8N1 with
// the modem control lines ignored for reading (CLOCAL), non-blocking for the
// descriptor's whole life.

#include <termios.h>

#include <QString>

namespace pn {

// The descriptor, or -1 (the reason is logged). `original` receives the
// terminal attributes found, for closeSerialLine to put back.
int openSerialLine(const QString& path, termios& original);

// Puts the original attributes back at once and closes the descriptor.
void closeSerialLine(int fd, const termios& original);

}  // namespace pn
