#pragma once
// Reads, on threads of their own, what the dock window's first paint needs
// and the start would otherwise read on the main thread while it waits. The
// readers lock what they fill, so the main thread finds it read, or waits for
// the rest. Each object joins its threads when it goes.

#include <thread>

// The system's font configuration (fontconfig's, which Qt reads the first time
// it lays out a text), read while the application object is made. Made at the
// start of the program.
class FontConfigurationWarmUp {
  public:
    FontConfigurationWarmUp();
    ~FontConfigurationWarmUp();
    FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
    FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;

  private:
    std::thread thread_;
};

// The font list, the default strings table and the desktop's buses (the
// session bus, which the first text shown reaches for the accessibility
// bridge, may first have to be started). Made once the application object
// exists and the interface language is chosen; goes before the application
// object.
class StartWarmUp {
  public:
    StartWarmUp();
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

  private:
    std::thread fonts_;
    std::thread strings_;
    std::thread buses_;
};
