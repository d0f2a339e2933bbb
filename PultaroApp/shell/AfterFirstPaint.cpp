#include "PultaroApp/shell/AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

namespace {

// Longer than any first paint; for a platform that never exposes the window.
constexpr platform::Duration kLongestWait{2000};

}  // namespace

AfterFirstPaint::AfterFirstPaint(platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {}

AfterFirstPaint::~AfterFirstPaint() {
    if (window_) window_->removeEventFilter(this);
    scheduler_.cancel(fallback_);
}

void AfterFirstPaint::watch(QWidget* window) {
    if (released_ || window_) return;
    window_ = window;
    window->installEventFilter(this);
    fallback_ = scheduler_.after(kLongestWait, [this, alive = std::weak_ptr<char>(alive_)] {
        if (alive.lock()) release();
    });
}

void AfterFirstPaint::queue(std::function<void()> work) {
    queued_.push_back(std::move(work));
    if (released_) runNextSoon();
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint) {
        // Runs after the paint has reached the screen.
        soon(&AfterFirstPaint::release);
        window_->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void AfterFirstPaint::soon(void (AfterFirstPaint::*step)()) {
    scheduler_.soon([this, step, alive = std::weak_ptr<char>(alive_)] {
        if (alive.lock()) (this->*step)();
    });
}

void AfterFirstPaint::release() {
    if (released_) return;
    released_ = true;
    scheduler_.cancel(std::exchange(fallback_, 0));
    runNext();
}

void AfterFirstPaint::runNextSoon() {
    if (nextPending_ || queued_.empty()) return;
    nextPending_ = true;
    soon(&AfterFirstPaint::runNext);
}

// One piece a turn: what arrives meanwhile (the modem's answers, the windows'
// events) is taken between two pieces rather than after all of them.
void AfterFirstPaint::runNext() {
    nextPending_ = false;
    if (queued_.empty()) return;
    std::function<void()> work = std::move(queued_.front());
    queued_.pop_front();
    work();
    runNextSoon();
}
