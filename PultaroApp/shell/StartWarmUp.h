#pragma once
// Reads, on threads of their own, what the dock window's first paint needs
// and the start would otherwise read on the main thread while it waits: the
// system's fonts (fontconfig's configuration and font list) and the default
// strings table. Both readers lock what they fill, so the main thread simply
// finds them read, or waits for the rest. Started once the application object
// exists and the interface language is chosen; the threads are joined when it
// goes.

#include <thread>

class StartWarmUp {
  public:
    StartWarmUp();
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

  private:
    std::thread fonts_;
    std::thread strings_;
};
