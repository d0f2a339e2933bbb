/*
 * Hands out the installed scheduler, or a Qt one built on first need; the installed one is not
 * owned and has to be replaced before it is destroyed.
 */
#include "PultaroApp/widgets/WidgetScheduler.h"

#include "platform/scheduler/QtScheduler.h"

namespace pn {

namespace {
platform::Scheduler* installed = nullptr;
}

platform::Scheduler& widgetScheduler() {
    if (installed) return *installed;
    static platform::QtScheduler qtScheduler;
    return qtScheduler;
}

void setWidgetScheduler(platform::Scheduler* scheduler) { installed = scheduler; }

}  // namespace pn
