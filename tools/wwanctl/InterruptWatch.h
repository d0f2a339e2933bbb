#pragma once
// SIGINT and SIGTERM for wwanctl, read on a thread of their own. The first
// one asks the event loop for a clean end (a disconnect, "disconnected");
// when the event loop cannot take it in time, because a modem that never
// finishes its answers holds the main thread in a command, or when a second
// one comes, wwanctl ends there with 1 and says why. The signals are blocked
// in every thread and read from a signalfd, so no handler runs in between.

#include <chrono>
#include <functional>
#include <thread>

class InterruptWatch {
  public:
    // Blocks SIGINT and SIGTERM for this thread and every thread started
    // after it: call it first in main. -1 when the signals can't be read.
    static int blockAndOpenDescriptor();

    // Watches `descriptor` (from blockAndOpenDescriptor, owned by the caller);
    // `interrupted` runs on the main thread's event loop.
    InterruptWatch(int descriptor, std::function<void()> interrupted,
                   std::chrono::milliseconds grace = std::chrono::seconds(3));
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

  private:
    void watch(int descriptor, std::chrono::milliseconds grace);

    std::function<void()> interrupted_;
    int stop_ = -1;  // an eventfd that ends the watch
    std::thread thread_;
};
