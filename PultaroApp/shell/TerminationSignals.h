#pragma once
// Ends the event loop when the process is asked to end (SIGTERM, as at the
// end of a desktop session or a service stop, SIGINT, SIGHUP), so that the
// application quits as from its menu: what it keeps in memory (settings not
// yet written, drafts) is saved on the way out. There is no one to ask at that
// moment, so the quit questions are not asked.
//
// One per process, made on the main thread once the application object exists.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class TerminationSignals final : public QObject {
    Q_OBJECT
  public:
    TerminationSignals();
    ~TerminationSignals() override;

    // The signal that ended the loop, 0 while none came.
    int received() const { return received_; }

  private:
    void drain();

    std::unique_ptr<QSocketNotifier> notifier_;
    int received_ = 0;
};
