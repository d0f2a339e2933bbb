// The application's one launch-request context: what a request cannot open
// reaches the user as one warning alert under the application's name.

#include <gtest/gtest.h>

#include "PultaroApp/shell/ApplicationServices.h"
#include "fakes/FakeShell.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

TEST(ApplicationLaunchRequests, WhatARequestCannotOpenIsOneWarningUnderTheApplicationsName) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    FakeShellAlerts alerts;
    // The localizer puts "es:" before each key, so a text that skipped it would stand out. The
    // application's name comes from its own function and must appear without that mark.
    LaunchRequestContext context = makeLaunchRequestContext(
        defaults, center, workspace, alerts, [](const QString& key) { return QStringLiteral("es:") + key; },
        [] { return QStringLiteral("Pultaro Norvane Latam"); });
    EXPECT_EQ(context.signOn, nullptr);

    PNURLService(context, QStringLiteral("Portal"), QStringLiteral("portal"), QStringLiteral("portal.example"), {})
        .run();
    EXPECT_EQ(workspace.openedUrls(), (QList<QUrl>{QUrl(QStringLiteral("http://portal.example"))}));
    EXPECT_TRUE(alerts.asked.empty());

    // A mailto: address is refused. The user gets one alert, with message and button localized.
    PNURLService(context, QStringLiteral("Portal"), QStringLiteral("portal"), QStringLiteral("mailto:x@example.com"),
                 {})
        .run();
    ASSERT_EQ(alerts.asked.size(), 1u);
    EXPECT_EQ(alerts.asked[0].title, QStringLiteral("Pultaro Norvane Latam"));
    EXPECT_EQ(alerts.asked[0].message, QStringLiteral("es:service.url.error.scheme"));
    EXPECT_EQ(alerts.asked[0].buttons, QStringList{QStringLiteral("es:OK")});
    EXPECT_EQ(alerts.asked[0].style, AlertRequest::Style::Warning);
    // The count is still 1 from the first request, so the refused address never reached the
    // workspace.
    EXPECT_EQ(workspace.openedUrls().size(), 1);
}

}  // namespace
