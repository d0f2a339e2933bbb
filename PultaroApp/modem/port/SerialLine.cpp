#include "PultaroApp/modem/port/SerialLine.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

constexpr speed_t kLineSpeed = B19200;

bool makeRaw(int fd, const termios& original) {
    termios raw = original;
    cfmakeraw(&raw);
    // 8 data bits, no parity, one stop bit; CLOCAL so that a modem that never
    // raises carrier can still be read.
    raw.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    raw.c_cflag |= CS8 | CREAD | CLOCAL;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 10;
    cfsetispeed(&raw, kLineSpeed);
    cfsetospeed(&raw, kLineSpeed);
    return tcsetattr(fd, TCSANOW, &raw) == 0;
}

// Many modems reset their command state on a falling DTR.
void pulseDtr(int fd) {
    int dtr = TIOCM_DTR;
    if (ioctl(fd, TIOCMBIS, &dtr) != 0) LC_LOG_VERBOSE("Error asserting DTR");
    if (ioctl(fd, TIOCMBIC, &dtr) != 0) LC_LOG_VERBOSE("Error clearing DTR");
    int lines = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
    if (ioctl(fd, TIOCMSET, &lines) != 0) LC_LOG_VERBOSE("ERROR seting handshake");
    if (ioctl(fd, TIOCMGET, &lines) != 0) LC_LOG_VERBOSE("ERROR getting handshake");
}

// Asks the serial driver to hand received bytes over at once instead of
// batching them. Only real serial drivers know the setting (a pseudo-terminal
// does not), so a refusal is logged and the port works on without it.
void requestLowLatency(int fd) {
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        if (ioctl(fd, TIOCSSERIAL, &serial) == 0) return;
    }
    LC_LOG_VERBOSE("ERROR setting latency ");
}

}  // namespace

int openSerialLine(const QString& path, termios& original) {
    const QByteArray file = path.toLocal8Bit();
    LC_LOG_VERBOSE("Trying to open port %s", file.constData());
    const int fd = ::open(file.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Another process holding the terminal exclusively makes the open itself fail.
        if (errno == EBUSY) {
            LC_LOG_VERBOSE("Error opening port in exclisive mode");
        } else {
            LC_LOG_VERBOSE("Error opening port %s", file.constData());
        }
        return -1;
    }
    // No other process may open the terminal while we hold it (root excepted).
    if (ioctl(fd, TIOCEXCL) != 0) {
        LC_LOG_VERBOSE("Error opening port in exclisive mode");
        ::close(fd);
        return -1;
    }
    if (tcgetattr(fd, &original) != 0) {
        LC_LOG_VERBOSE("Error writing attributes");
        ::close(fd);
        return -1;
    }
    if (!makeRaw(fd, original)) {
        ::close(fd);
        return -1;
    }
    pulseDtr(fd);
    requestLowLatency(fd);
    LC_LOG_VERBOSE("Port Open %d", fd);
    return fd;
}

void closeSerialLine(int fd, const termios& original) {
    LC_LOG_VERBOSE("close device descriptor %d", fd);
    if (fd == -1) return;
    // A pseudo-terminal outlives our descriptor; leave it open to others again.
    ioctl(fd, TIOCNXCL);
    if (tcsetattr(fd, TCSANOW, &original) != 0) LC_LOG_VERBOSE("Error setting old parameters");
    ::close(fd);
}

}  // namespace pn
