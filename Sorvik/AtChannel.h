#pragma once
// The library's AT channel: the modem's extended AT port in raw mode. One
// reader owns the port: its event loop assembles what comes into lines,
// learns the platform and the NDIS call state from them, and queues them for
// the blocking readers. Writes go out whole, continuing partial writes.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <termios.h>
#include <vector>

#include "Sorvik/EventLoop.h"
#include "sorvik/sorvik.h"

namespace sorvik {

class AtChannel {
  public:
    ~AtChannel();

    // Opens the port and starts its reader; true when it is open.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    // Writes the whole text, waiting up to 8 s for the port each time it
    // is full; `logged` is what the log shows of it.
    bool send(const std::string& text, const std::string& logged);

    // Drops the lines queued so far.
    void clearAnswers();
    // Lines that came since the last take, waiting up to `patience` (real
    // time, the modem's) for the first; empty when none came.
    std::vector<std::string> takeLines(std::chrono::milliseconds patience);
    // Lines until one for which `last` holds (that one included), waiting up
    // to `patience` in all; what came when the patience ran out otherwise.
    std::vector<std::string> takeUntil(const std::function<bool(const std::string&)>& last,
                                       std::chrono::milliseconds patience);

  private:
    void readAvailable();
    // On the reader's thread: the port is closed and the call state unknown.
    void closeHungUpPort();
    void stopReader();
    void handleLine(std::string line);

    std::atomic<int> fd_{-1};
    termios original_{};
    std::unique_ptr<EventLoop> reader_;
    std::string partial_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> lines_;
    std::mutex writeMutex_;
    std::mutex lifecycleMutex_;  // one open or close at a time
};

// The one channel of the library.
AtChannel& atChannel();

// Learns from one line or answer what the reader learns (platform, call
// state); the platform and call state as the library keeps them.
void processAtAnswer(const std::string& text);
void setDevicePlatform(int platform);
void setNdisState(int state);

}  // namespace sorvik

extern "C" {
SORVIK_EXPORT int open_dc_at_port(const char* path);
SORVIK_EXPORT void close_dc_at_port(void);
SORVIK_EXPORT int dc_at_port_is_open(void);
SORVIK_EXPORT int GetAtFileDescriptor(void);
SORVIK_EXPORT int send_data_to_at_port(const char* text, int length);
SORVIK_EXPORT int send_dc_at_cmd(const char* text);
SORVIK_EXPORT int send_at_cgdcont(const char* apn);
SORVIK_EXPORT int send_at_ipdpcfg(int auth, const char* user, const char* password);
SORVIK_EXPORT int send_at_ipdpact(int on);
SORVIK_EXPORT int send_at_ipdpact_read(void);
SORVIK_EXPORT int send_at_zplatform_read(void);
SORVIK_EXPORT int start_device_init(void);
SORVIK_EXPORT void process_at_res(const char* line);
SORVIK_EXPORT void set_ndis_init_state(void);
SORVIK_EXPORT void stop_read_at_thread(void);
SORVIK_EXPORT int handshake_with_device(void);
}
