#include "PultaroApp/shell/StartWarmUp.h"

#include <QFontDatabase>

#include "PultaroApp/foundation/strings/StringsTables.h"

StartWarmUp::StartWarmUp()
    : fonts_([] { QFontDatabase::families(); }),
      strings_([] { pn::StringsTables::shared().table(pn::StringsTables::kDefaultTable); }) {}

StartWarmUp::~StartWarmUp() {
    fonts_.join();
    strings_.join();
}
