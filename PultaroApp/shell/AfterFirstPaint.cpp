#include "PultaroApp/shell/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Longer than any first paint; for a platform that never exposes the window.
constexpr int kLongestWaitMs = 2000;

}  // namespace

AfterFirstPaint::AfterFirstPaint(QObject* parent) : QObject(parent), fallback_(new QTimer(this)) {
    fallback_->setSingleShot(true);
    fallback_->setInterval(kLongestWaitMs);
    connect(fallback_, &QTimer::timeout, this, [this] { release(); });
}

AfterFirstPaint::~AfterFirstPaint() {
    if (window_) window_->removeEventFilter(this);
}

void AfterFirstPaint::watch(QWidget* window) {
    if (released_ || window_) return;
    window_ = window;
    window->installEventFilter(this);
    fallback_->start();
}

void AfterFirstPaint::queue(std::function<void()> work) {
    queued_.push_back(std::move(work));
    if (released_ && queued_.size() == 1) QTimer::singleShot(0, this, [this] { runQueued(); });
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint) {
        // Runs after the paint has reached the screen.
        QTimer::singleShot(0, this, [this] { release(); });
        window_->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void AfterFirstPaint::release() {
    if (released_) return;
    released_ = true;
    fallback_->stop();
    runQueued();
}

// In one turn, so that nothing the event loop delivers comes between them.
void AfterFirstPaint::runQueued() {
    while (!queued_.empty()) {
        std::function<void()> work = std::move(queued_.front());
        queued_.pop_front();
        work();
    }
}
