#pragma once
// What the start leaves for after the main window is on screen: the work
// queued here runs in the order it was queued, one piece a turn of the event
// loop, from right after the watched window's first paint. Work queued after
// that runs in turn. A window that is never painted does not hold the work
// back for long.

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "platform/scheduler/Scheduler.h"

class QWidget;

class AfterFirstPaint final : public QObject {
  public:
    explicit AfterFirstPaint(platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~AfterFirstPaint() override;

    void watch(QWidget* window);
    void queue(std::function<void()> work);
    // True once the window has been painted (or the wait for it is over).
    bool released() const { return released_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void release();
    void runNext();
    void runNextSoon();
    // Runs `step` on the scheduler's next turn, unless this has gone by then.
    void soon(void (AfterFirstPaint::*step)());

    platform::Scheduler& scheduler_;
    QPointer<QWidget> window_;
    platform::TimerId fallback_ = 0;
    std::deque<std::function<void()>> queued_;
    bool released_ = false;
    bool nextPending_ = false;  // a turn that runs the next piece is queued
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};
