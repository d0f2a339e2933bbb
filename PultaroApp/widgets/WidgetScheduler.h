#pragma once
// The scheduler the widgets' timers (delayed menus, animations) run on: the
// application's, or a test's virtual one.

#include "platform/scheduler/Scheduler.h"

namespace pn {

platform::Scheduler& widgetScheduler();
// Tests and tools install their own; nullptr goes back to the Qt one.
void setWidgetScheduler(platform::Scheduler* scheduler);

}  // namespace pn
