#pragma once
// What the services' tests share: the launch-request context over in-memory
// defaults and a recording workspace, and a recording observer that stands in
// for the application delegate: it keeps every posted request and may act
// during the post as the delegate's dialogs do.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/ServiceNotifications.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

class RecordingDelegate {
  public:
    explicit RecordingDelegate(platform::NotificationCenter& center) : center_(center) {
        observer_ = center_.addObserver(
            nullptr, kPNServiceClickedNotification, {}, [this](const platform::Notification& note) {
                auto request = std::dynamic_pointer_cast<PNURLService>(
                    note.userInfo.value(QStringLiteral("service")).value<ShellServicePtr>());
                requests.push_back(request);
                if (request && duringPost) duringPost(*request);
            });
    }
    ~RecordingDelegate() { center_.removeObserver(observer_); }
    RecordingDelegate(const RecordingDelegate&) = delete;
    RecordingDelegate& operator=(const RecordingDelegate&) = delete;

    // The one request posted; fails the test when there is not exactly one
    // (and ends it, by an exception, when there is none).
    PNURLService& only() const {
        EXPECT_EQ(requests.size(), 1u);
        if (requests.empty() || !requests.back()) throw std::runtime_error("no launch request was posted");
        return *requests.back();
    }

    std::vector<std::shared_ptr<PNURLService>> requests;
    // Runs while the request is being posted (a dialog's choice, say).
    std::function<void(PNURLService&)> duringPost;

  private:
    platform::NotificationCenter& center_;
    std::uint64_t observer_ = 0;
};

struct LaunchRequestBench {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    QStringList failures;
    // Texts are their keys.
    std::function<QString(const QString&)> localize = [](const QString& key) { return key; };
    LaunchRequestContext requests{defaults,  center,
                                  workspace, nullptr,
                                  localize,  [this](const QString& message) { failures << message; }};
    RecordingDelegate delegate{center};

    ServiceContext serviceContext() { return {defaults, localize}; }
    std::optional<std::string> stored(const QString& key) const { return defaults.string(key.toStdString()); }
    bool hasStored(const QString& key) const { return defaults.hasStoredValue(key.toStdString()); }
};
