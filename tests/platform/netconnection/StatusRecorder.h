#pragma once
// Records a connection's statuses as its callback delivers them, and waits
// on the main loop, up to a deadline, for one of them: the wait sleeps until
// the callback (or the deadline) wakes it.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <vector>

#include "platform/netconnection/NetConnection.h"

namespace netconnection_testing {

using Status = platform::NetConnectionStatus;

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "netconnection-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class StatusRecorder {
  public:
    explicit StatusRecorder(platform::NetConnection& connection) : connection_(connection) {
        application();
        connection.setStatusCallback([this](Status status) {
            seen.push_back(status);
            if (loop_ != nullptr && status == awaited_) loop_->quit();
        });
    }
    ~StatusRecorder() { connection_.setStatusCallback({}); }

    // True once the connection reads `status`, false at the deadline.
    bool waitFor(Status status, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        if (connection_.status() == status) return true;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(deadline);
        loop_ = &loop;
        awaited_ = status;
        loop.exec();
        loop_ = nullptr;
        return connection_.status() == status;
    }

    std::vector<Status> seen;

  private:
    platform::NetConnection& connection_;
    QEventLoop* loop_ = nullptr;
    Status awaited_ = Status::Invalid;
};

}  // namespace netconnection_testing
