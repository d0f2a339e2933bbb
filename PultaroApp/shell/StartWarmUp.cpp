#include "PultaroApp/shell/StartWarmUp.h"

#include <dlfcn.h>

#include <QDBusConnection>
#include <QFontDatabase>

#include "PultaroApp/foundation/strings/StringsTables.h"

namespace {

// Fontconfig comes with Qt's libraries and nothing of the program calls it:
// it is found by name, and left alone where it is not there. Safe to call
// from any thread and more than once.
void readFontConfiguration() {
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"))) init();
}

}  // namespace

FontConfigurationWarmUp::FontConfigurationWarmUp() : thread_(readFontConfiguration) {}

FontConfigurationWarmUp::~FontConfigurationWarmUp() { thread_.join(); }

StartWarmUp::StartWarmUp()
    : fonts_([] { QFontDatabase::families(); }),
      strings_([] { pn::StringsTables::shared().table(pn::StringsTables::kDefaultTable); }),
      buses_([] {
          QDBusConnection::systemBus();
          QDBusConnection::sessionBus();
      }) {}

StartWarmUp::~StartWarmUp() {
    fonts_.join();
    strings_.join();
    buses_.join();
}
